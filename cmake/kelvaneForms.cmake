# kelvane_add_forms(TARGET FORM.dfm... [INCLUDES HEADER...]): each form file becomes the header
# <form>Base.h of its typed base class, written by kvformc at build time and again whenever the
# form changes; the target's sources include it by that name. INCLUDES are headers that declare
# the application's own component classes the forms name.
function(kelvane_add_forms target)
  cmake_parse_arguments(ARG "" "" "INCLUDES" ${ARGN})
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kelvane_add_forms: ${target} is not a target")
  endif()
  if(NOT ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "kelvane_add_forms: no form files for ${target}")
  endif()
  set(outdir ${CMAKE_CURRENT_BINARY_DIR}/${target}_forms)
  file(MAKE_DIRECTORY ${outdir})
  set(extra "")
  if(ARG_INCLUDES)
    # Named from the folder that names them, so the generated header finds them from anywhere.
    set(absolute "")
    foreach(h IN LISTS ARG_INCLUDES)
      get_filename_component(h ${h} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND absolute ${h})
    endforeach()
    list(JOIN absolute "," joined)
    set(extra --include ${joined})
  endif()
  foreach(form IN LISTS ARG_UNPARSED_ARGUMENTS)
    get_filename_component(abs ${form} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(stem ${form} NAME_WE)
    set(out ${outdir}/${stem}Base.h)
    add_custom_command(OUTPUT ${out}
      COMMAND kelvane::kvformc ${abs} -o ${out} ${extra}
      DEPENDS ${abs} kelvane::kvformc
      COMMENT "Generating ${stem}Base.h from ${form}"
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
  target_include_directories(${target} PRIVATE ${outdir})
endfunction()
