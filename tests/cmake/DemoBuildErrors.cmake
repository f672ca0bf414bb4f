# ./kv demo on a build that fails shows its progress, then the compiler's messages, and fails; it
# names the user's own folder its files go to. The build folder is a tiny project of its own
# whose targets do not compile.
#   cmake -DROOT=... -DWORK=... -P DemoBuildErrors.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/src)
file(WRITE ${WORK}/src/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(broken CXX)\n"
  "foreach(t kv_demo kv_gallery kvdesign kfm formconv)\n  add_executable(\${t} broken.cpp)\nendforeach()\n")
file(WRITE ${WORK}/src/broken.cpp "#error kv-demo-marker: this demo does not compile\nint main() {}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -G Ninja RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not configure the broken project")
endif()
# The setup stamp as ./kv writes it, so that the script goes straight to the build.
file(SHA1 ${ROOT}/tools/debian-packages.txt stamp)
file(WRITE ${WORK}/build/.kv-setup "${stamp}\n")
file(MAKE_DIRECTORY ${WORK}/runtime)
execute_process(COMMAND env KV_BUILD_DIR=${WORK}/build XDG_RUNTIME_DIR=${WORK}/runtime ${ROOT}/kv demo
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "./kv demo succeeded on a failing build:\n${out}\n${err}")
endif()
if(NOT err MATCHES "kv-demo-marker: this demo does not compile")
  message(FATAL_ERROR "./kv demo did not show the build's errors:\n${out}\n${err}")
endif()
if(NOT err MATCHES "the build failed")
  message(FATAL_ERROR "./kv demo did not say the build failed:\n${err}")
endif()
# While it builds it says how far it got (here: the steps before the failing compile).
if(NOT err MATCHES "kv: building, [0-9]+% \\([0-9]+ of [0-9]+ steps\\)")
  message(FATAL_ERROR "./kv demo did not show its progress:\n${err}")
endif()
# Its files go to a folder of the user's own: the runtime folder, else one in /tmp named for the user.
if(NOT err MATCHES "the demo's files go to ${WORK}/runtime/kelvane-demo\n")
  message(FATAL_ERROR "./kv demo did not choose the runtime folder:\n${err}")
endif()
execute_process(COMMAND env -u XDG_RUNTIME_DIR USER=kvtester KV_BUILD_DIR=${WORK}/build ${ROOT}/kv demo
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT err MATCHES "the demo's files go to /tmp/kelvane-demo-kvtester\n")
  message(FATAL_ERROR "./kv demo without a runtime folder did not choose one of the user's in /tmp:\n${err}")
endif()
