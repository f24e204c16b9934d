# The files a resource script reads, found from its own text, so that no hand-kept list of them
# can go stale: every #include "name" and every quoted file name of a resource statement
# (BITMAP "x.bmp", ICON "x.ico", 23 "table.sjis", ...), followed through the scripts and headers
# it includes. A name is looked up beside the file that names it, then in KV_RC_DIRS. A name a
# script (.rc, .rc2) gives that is found nowhere stops the configuration; a header's include
# that is not found (a platform or system header) is passed over. CMake runs again when one of
# the files read changes, so a new include or picture joins the dependencies at the next build.
#
# kv_rc_depends(SCRIPT [GENERATED file ...]): sets the script's OBJECT_DEPENDS in the calling
# folder to what it reads and to the GENERATED files (made by the build, found by their name).

set(KV_RC_DIRS
  ${CMAKE_SOURCE_DIR}/app ${CMAKE_SOURCE_DIR}/app/res ${CMAKE_SOURCE_DIR}/shell
  ${CMAKE_SOURCE_DIR}/document ${CMAKE_SOURCE_DIR}/document/res ${CMAKE_SOURCE_DIR}/toolwin
  ${CMAKE_SOURCE_DIR}/print ${CMAKE_SOURCE_DIR}/platform/include)

function(kv_rc_depends script)
  cmake_parse_arguments(A "" "" "GENERATED" ${ARGN})
  get_filename_component(script "${script}" ABSOLUTE)
  set(generatedNames)
  foreach(g ${A_GENERATED})
    get_filename_component(n "${g}" NAME)
    list(APPEND generatedNames "${n}")
  endforeach()
  set(todo "${script}")
  set(read)
  set(files ${A_GENERATED})
  while(todo)
    list(POP_FRONT todo f)
    if(f IN_LIST read)
      continue()
    endif()
    list(APPEND read "${f}")
    get_filename_component(dir "${f}" DIRECTORY)
    get_filename_component(ext "${f}" LAST_EXT)
    string(TOLOWER "${ext}" ext)
    set(isScript FALSE)
    if(ext STREQUAL ".rc" OR ext STREQUAL ".rc2")
      set(isScript TRUE)
    endif()
    file(STRINGS "${f}" lines REGEX
      "^[ \t]*#[ \t]*include[ \t]*\"|\"[^\"]+\\.([bB][mM][pP]|[iI][cC][oO]|[cC][uU][rR]|[pP][nN][gG]|[sS][jJ][iI][sS]|[bB][iI][nN]|[dD][aA][tT])\"")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
        set(name "${CMAKE_MATCH_1}")
      elseif(isScript AND line MATCHES "\"([^\"]+\\.[A-Za-z]+)\"[ \t]*$")
        set(name "${CMAKE_MATCH_1}")
      else()
        continue()
      endif()
      if(name IN_LIST generatedNames)
        continue()
      endif()
      set(found "")
      foreach(d "${dir}" ${KV_RC_DIRS})
        if(EXISTS "${d}/${name}")
          get_filename_component(found "${d}/${name}" ABSOLUTE)
          break()
        endif()
      endforeach()
      if(NOT found)
        if(isScript)
          message(FATAL_ERROR "${f}: \"${name}\" is not found beside it or in KV_RC_DIRS")
        endif()
        continue()
      endif()
      list(APPEND files "${found}")
      if(found MATCHES "\\.([rR][cC]2?|[hH])$")
        list(APPEND todo "${found}")
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES files)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${read})
  set_source_files_properties("${script}" PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()
