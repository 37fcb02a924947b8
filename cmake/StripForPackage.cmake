# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) in the staged tree, after CPACK_STRIP_FILES: removes
# what `strip` leaves and a package should not carry, the compilers' .comment and .note
# sections, as Debian's dh_strip does.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file IN LISTS staged)
  if(IS_SYMLINK "${file}")
    continue()
  endif()
  file(READ "${file}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_LUMIDROP_STRIP}" --remove-section=.comment
                            --remove-section=.note "${file}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "strip failed on ${file}")
    endif()
  endif()
endforeach()
