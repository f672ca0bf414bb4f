# ./kv demo on a build that fails shows the compiler's messages and fails. The build folder is a
# tiny project of its own whose demo target does not compile.
#   cmake -DROOT=... -DWORK=... -P DemoBuildErrors.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/src)
file(WRITE ${WORK}/src/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(broken CXX)\n"
  "add_executable(kv_demo broken.cpp)\nadd_executable(kv_gallery broken.cpp)\n")
file(WRITE ${WORK}/src/broken.cpp "#error kv-demo-marker: this demo does not compile\nint main() {}\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -G Ninja RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "could not configure the broken project")
endif()
# The setup stamp as ./kv writes it, so that the script goes straight to the build.
file(SHA1 ${ROOT}/tools/debian-packages.txt stamp)
file(WRITE ${WORK}/build/.kv-setup "${stamp}\n")
execute_process(COMMAND env KV_BUILD_DIR=${WORK}/build ${ROOT}/kv demo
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
