# Helpers shared by every folder of the tree.

set(KV_WARNINGS -Wall -Wextra -Werror)
# GCC 12 reports -Wrestrict inside libstdc++'s string concatenation at -O2/-O3 (a known false
# positive of that release); keep it visible but not fatal.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND KV_WARNINGS -Wno-error=restrict)
endif()
set_property(GLOBAL PROPERTY KV_LIBRARIES "")

# The library of a folder is named after its last path component: platform/system -> kv_system.
function(kv_folder_library_name dir out)
  get_filename_component(leaf ${dir} NAME)
  set(${out} kv_${leaf} PARENT_SCOPE)
endfunction()

# kv_library([NAME lib] DEPS lib... [PRIVATE_DEPS lib...]) in a folder's CMakeLists.txt: one static
# library of every .cpp and .h in the folder. NAME replaces the name taken from the folder where two
# folders end alike (controls/ beside platform/controls/).
function(kv_library)
  cmake_parse_arguments(ARG "" "NAME" "DEPS;PRIVATE_DEPS;EXTRA_SOURCES" ${ARGN})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(ARG_NAME)
    set(name ${ARG_NAME})
  else()
    kv_folder_library_name(${rel} name)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources} ${headers} ${ARG_EXTRA_SOURCES})
  add_library(kelvane::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kelvane>)
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON EXPORT_NAME ${name})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
  install(TARGETS ${name} EXPORT kelvaneTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kelvane/${rel})
  set_property(GLOBAL APPEND PROPERTY KV_LIBRARIES ${name})
endfunction()

# Tests of a folder live in tests/<folder>: one executable of all its .cpp files, linked with the
# folder's library. A tests/<folder>/CMakeLists.txt replaces this default where more is needed.
set(KV_TEST_ENV
  "FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/tests/data/fonts.conf"
  "KV_HOST=headless"
  "KV_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

function(kv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KV_WARNINGS})
  target_compile_definitions(${name} PRIVATE
    KV_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data" KV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  # Programs that run controls start every test from a fresh application (tests/support).
  set(runs_controls OFF)
  foreach(dep IN LISTS ARG_DEPS)
    if(dep MATCHES "^kv_(controls|stdctrls|headless|sdl|dbctrls|designer|designerapp|printers|pkgcontrols|helpers|forms|package)$")
      set(runs_controls ON)
    endif()
  endforeach()
  if(runs_controls)
    if(NOT TARGET kv_test_clean)
      add_library(kv_test_clean OBJECT ${PROJECT_SOURCE_DIR}/tests/support/CleanState.cpp)
      target_compile_options(kv_test_clean PRIVATE ${KV_WARNINGS})
      target_link_libraries(kv_test_clean PUBLIC kv_stdctrls kv_headless GTest::gtest)
    endif()
    target_link_libraries(${name} PRIVATE kv_test_clean)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${KV_TEST_ENV}" TIMEOUT 600)
endfunction()

function(kv_folder_tests dir)
  set(tdir ${PROJECT_SOURCE_DIR}/tests/${dir})
  if(NOT EXISTS ${tdir})
    return()
  endif()
  if(EXISTS ${tdir}/CMakeLists.txt)
    add_subdirectory(${tdir} ${PROJECT_BINARY_DIR}/tests/${dir})
    return()
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${tdir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  kv_folder_library_name(${dir} lib)
  get_filename_component(leaf ${dir} NAME)
  kv_add_test(test_${leaf} SOURCES ${sources} DEPS ${lib})
endfunction()

# find_package(kelvane) and pkg-config for users of the installed library.
function(kv_install_package)
  include(CMakePackageConfigHelpers)
  get_property(libs GLOBAL PROPERTY KV_LIBRARIES)
  # The exported targets name the pkg-config targets our libraries link (PkgConfig::KV_FREETYPE
  # ...); the installed config must make the same ones, and the .pc file must pull in the same
  # modules, or a user's link fails. Collect them, and the link options, from the targets.
  set(pkg_prefixes "")
  set(pkg_modules "")
  set(pc_link_options "")
  foreach(l IN LISTS libs)
    get_target_property(links ${l} LINK_LIBRARIES)
    get_target_property(opts ${l} INTERFACE_LINK_OPTIONS)
    get_target_property(ilinks ${l} INTERFACE_LINK_LIBRARIES)
    if(NOT ilinks)
      set(ilinks "")
    endif()
    foreach(dep IN LISTS ilinks)
      # A system library named plainly (no pkg-config file of its own): -lNAME for users.
      if(dep MATCHES "^[A-Za-z0-9_+-]+$" AND NOT TARGET ${dep} AND NOT pc_link_options MATCHES " -l${dep}( |$)")
        string(APPEND pc_link_options " -l${dep}")
      endif()
    endforeach()
    foreach(dep IN LISTS links)
      if(dep MATCHES "^PkgConfig::(.+)$" AND NOT CMAKE_MATCH_1 IN_LIST pkg_prefixes)
        set(prefix ${CMAKE_MATCH_1})
        if(NOT ${prefix}_MODULE_NAME)
          message(FATAL_ERROR "${l} links ${dep}, whose pkg-config module is unknown")
        endif()
        list(APPEND pkg_prefixes ${prefix})
        list(APPEND pkg_modules ${${prefix}_MODULE_NAME})
      endif()
    endforeach()
    foreach(o IN LISTS opts)
      if(o MATCHES "^LINKER:(.+)$")
        string(APPEND pc_link_options " -Wl,${CMAKE_MATCH_1}")
      elseif(o)
        string(APPEND pc_link_options " ${o}")
      endif()
    endforeach()
  endforeach()
  set(KV_PKG_PREFIXES "${pkg_prefixes}")
  set(KV_PKG_MODULES "${pkg_modules}")
  # Everything in one target, beside the one of each folder.
  add_library(kelvane INTERFACE)
  add_library(kelvane::kelvane ALIAS kelvane)
  target_link_libraries(kelvane INTERFACE ${libs})
  install(TARGETS kelvane EXPORT kelvaneTargets)
  # find_package(kelvane COMPONENTS ...) knows the folder libraries by name, with or without
  # their "kv_" (containers, forms, pkgcontrols, ...).
  set(components "")
  foreach(l IN LISTS libs)
    string(REGEX REPLACE "^kv_" "" c ${l})
    list(APPEND components ${c})
  endforeach()
  set(KV_COMPONENTS "${components}")
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/kelvaneForms.cmake DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelvane)
  install(EXPORT kelvaneTargets NAMESPACE kelvane:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelvane)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/kelvaneConfig.cmake.in
    ${PROJECT_BINARY_DIR}/kelvaneConfig.cmake INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelvane)
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/kelvaneConfigVersion.cmake
    COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/kelvaneConfig.cmake ${PROJECT_BINARY_DIR}/kelvaneConfigVersion.cmake
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kelvane)
  # Static libraries go to pkg-config in reverse dependency order.
  set(pclibs "")
  foreach(l IN LISTS libs)
    set(pclibs "-l${l} ${pclibs}")
  endforeach()
  set(KV_PC_LIBS "${pclibs}${pc_link_options}")
  # The libraries are static, so what they link is needed by every user: Requires, not .private.
  list(JOIN pkg_modules " " KV_PC_REQUIRES)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/kelvane.pc.in ${PROJECT_BINARY_DIR}/kelvane.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/kelvane.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  if(KV_BUILD_TESTS)
    add_subdirectory(${PROJECT_SOURCE_DIR}/tests/cmake ${PROJECT_BINARY_DIR}/tests/cmake)
  endif()
endfunction()
