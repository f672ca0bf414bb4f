# Installs the built tree into a scratch prefix, then builds and runs a small outside program
# against it twice: through find_package(kelvane) and through pkg-config; with CMake also a
# program of a form class that kelvane_add_forms generates, and the installed tools.
#   cmake -DBUILD=... -DSOURCE=... -DWORK=... -DCXX=... -P InstallTest.cmake
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_output what program)
  run("${what}: running" ${program})
  set(want "Kelvane Components|1|object F: TForm/  Caption = 'Hi'/end/\n")
  if(NOT out STREQUAL want)
    message(FATAL_ERROR "${what}: the program printed\n${out}\ninstead of\n${want}")
  endif()
endfunction()

run("install" ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# A copy, so the form it builds from can be changed below.
file(COPY ${SOURCE}/consumer DESTINATION ${WORK})
run("find_package: configure" ${CMAKE_COMMAND} -S ${WORK}/consumer -B ${WORK}/cmake -G Ninja
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release)
run("find_package: build" ${CMAKE_COMMAND} --build ${WORK}/cmake)
expect_output("find_package" ${WORK}/cmake/consumer)

# kelvane_add_forms: the form's class is generated at build time, and again when the form
# changes, with nothing else to do.
function(expect_form_output want)
  run("form program: running" ${WORK}/cmake/formapp)
  if(NOT out STREQUAL "${want}\n")
    message(FATAL_ERROR "the form program printed '${out}' instead of '${want}'")
  endif()
endfunction()
expect_form_output("clicked Hi")
set(generated ${WORK}/cmake/formapp_forms/GreetingBase.h)
file(READ ${generated} before)
file(READ ${WORK}/consumer/Greeting.dfm form)
string(REPLACE "Caption = 'Hi'" "Caption = 'Hello'" form "${form}")
file(WRITE ${WORK}/consumer/Greeting.dfm "${form}")
run("form program: rebuild" ${CMAKE_COMMAND} --build ${WORK}/cmake)
file(READ ${generated} after)
if(before STREQUAL after)
  message(FATAL_ERROR "the generated header did not follow the changed form")
endif()
expect_form_output("clicked Hello")

# The tools are installed beside the libraries, each telling the package's version.
foreach(tool kfm gallery formconv kvdesign kvformc)
  run("${tool} --version" ${prefix}/bin/${tool} --version)
  if(NOT out STREQUAL "${tool} ${VERSION}\n")
    message(FATAL_ERROR "${prefix}/bin/${tool} --version printed '${out}', not '${tool} ${VERSION}'")
  endif()
endforeach()

# A component the package does not have stops the configure, naming it.
file(MAKE_DIRECTORY ${WORK}/wrong)
file(WRITE ${WORK}/wrong/CMakeLists.txt "cmake_minimum_required(VERSION 3.25)\nproject(wrong CXX)\n"
  "find_package(kelvane REQUIRED COMPONENTS forms nosuch)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/wrong -B ${WORK}/wrong/build -G Ninja
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "kelvane has no component nosuch")
  message(FATAL_ERROR "find_package with a missing component: status ${rc}\n${out}\n${err}")
endif()

# The version is the project's: the package version file and the .pc file agree with it.
file(READ ${prefix}/lib/pkgconfig/kelvane.pc pc)
if(NOT pc MATCHES "\nVersion: ${VERSION}\n")
  message(FATAL_ERROR "kelvane.pc does not carry the version ${VERSION}:\n${pc}")
endif()
file(READ ${prefix}/lib/cmake/kelvane/kelvaneConfigVersion.cmake cv)
if(NOT cv MATCHES "PACKAGE_VERSION \"${VERSION}\"")
  message(FATAL_ERROR "the CMake package does not carry the version ${VERSION}")
endif()

set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
run("pkg-config" pkg-config --cflags --libs kelvane)
string(STRIP "${out}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run("pkg-config: build" ${CXX} ${SOURCE}/consumer/main.cpp -o ${WORK}/pc-consumer ${flags})
expect_output("pkg-config" ${WORK}/pc-consumer)
