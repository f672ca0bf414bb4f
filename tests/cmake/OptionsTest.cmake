# KV_WITH_CAIRO, KV_WITH_CUPS, KV_WITH_SQLITE and KV_WITH_JPEG switch their library on and off: with the option
# on (the test build) the code that uses it is compiled with KV_WITH_<NAME>=1 and the library is
# linked; with it off (a scratch configure of the same tree) neither happens.
#   cmake -DSOURCE=... -DBUILD=... -DWORK=... -DCXX=... -P OptionsTest.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK} -G Ninja -DCMAKE_CXX_COMPILER=${CXX}
  -DKV_WITH_CAIRO=OFF -DKV_WITH_CUPS=OFF -DKV_WITH_SQLITE=OFF -DKV_WITH_JPEG=OFF -DKV_BUILD_TESTS=OFF
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configure with the options off failed:\n${out}\n${err}")
endif()
file(READ ${BUILD}/compile_commands.json on)
file(READ ${WORK}/compile_commands.json off)
file(READ ${BUILD}/build.ninja onLinks)
file(READ ${WORK}/build.ninja offLinks)
# Name, the library's mark on a link line.
foreach(pair "CAIRO;cairo" "CUPS;cups" "SQLITE;sqlite3" "JPEG;jpeg")
  list(GET pair 0 name)
  list(GET pair 1 lib)
  if(NOT on MATCHES "-DKV_WITH_${name}=1")
    message(FATAL_ERROR "KV_WITH_${name} is on, but no code is compiled with KV_WITH_${name}=1")
  endif()
  if(off MATCHES "-DKV_WITH_${name}=1")
    message(FATAL_ERROR "KV_WITH_${name} is off, but code is still compiled with KV_WITH_${name}=1")
  endif()
  if(NOT onLinks MATCHES "(-l|lib)${lib}[ .]")
    message(FATAL_ERROR "KV_WITH_${name} is on, but nothing links ${lib}")
  endif()
  if(offLinks MATCHES "(-l|lib)${lib}[ .]")
    message(FATAL_ERROR "KV_WITH_${name} is off, but ${lib} is still linked")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
