# The about page of the web build and the installed game: web/about.html with @TF_VERSION@
# replaced by the project's version and @TF_CREDITS@ by content/credits.txt (one piece a line,
# each an HTML list item; blank lines are skipped), written with LICENSE.txt and
# THIRD_PARTY_NOTICES.txt beside it.
#
# Included: defines tf_about_page(TARGET DIR), a target that writes DIR/about.html and the two
# licence files. Run as a script (cmake -P) with -DTEMPLATE= -DCREDITS= -DVERSION= -DOUT=: writes
# OUT; fails on a missing or empty credits file or a template without both placeholders.
if(CMAKE_SCRIPT_MODE_FILE)
  foreach(v TEMPLATE CREDITS VERSION OUT)
    if(NOT DEFINED ${v})
      message(FATAL_ERROR "AboutPage.cmake: -D${v}= is missing")
    endif()
  endforeach()
  if(NOT EXISTS ${CREDITS})
    message(FATAL_ERROR "${CREDITS}: the credits file is missing")
  endif()
  file(READ ${TEMPLATE} page)
  foreach(p @TF_VERSION@ @TF_CREDITS@)
    string(FIND "${page}" "${p}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${TEMPLATE}: ${p} is missing")
    endif()
  endforeach()
  # Line by line by hand: a CMake list would split a line at each ';'.
  file(READ ${CREDITS} text)
  string(REPLACE "\r" "" text "${text}")
  string(REPLACE "&" "&amp;" text "${text}")
  string(REPLACE "<" "&lt;" text "${text}")
  string(REPLACE ">" "&gt;" text "${text}")
  set(items "")
  while(NOT text STREQUAL "")
    string(FIND "${text}" "\n" nl)
    if(nl EQUAL -1)
      set(line "${text}")
      set(text "")
    else()
      string(SUBSTRING "${text}" 0 ${nl} line)
      math(EXPR rest "${nl} + 1")
      string(SUBSTRING "${text}" ${rest} -1 text)
    endif()
    string(STRIP "${line}" line)
    if(NOT line STREQUAL "")
      string(APPEND items "      <li>${line}</li>\n")
    endif()
  endwhile()
  if(items STREQUAL "")
    message(FATAL_ERROR "${CREDITS}: no credits in it")
  endif()
  string(REPLACE "@TF_VERSION@" "${VERSION}" page "${page}")
  string(REPLACE "@TF_CREDITS@" "${items}" page "${page}")
  file(WRITE ${OUT} "${page}")
  return()
endif()

function(tf_about_page target dir)
  set(src ${CMAKE_SOURCE_DIR})
  add_custom_command(
    OUTPUT ${dir}/about.html ${dir}/LICENSE.txt ${dir}/THIRD_PARTY_NOTICES.txt
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${src}/web/about.html -DCREDITS=${src}/content/credits.txt
            -DVERSION=${PROJECT_VERSION} -DOUT=${dir}/about.html -P ${src}/cmake/AboutPage.cmake
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/LICENSE ${dir}/LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${src}/THIRD_PARTY_NOTICES ${dir}/THIRD_PARTY_NOTICES.txt
    DEPENDS ${src}/web/about.html ${src}/content/credits.txt ${src}/cmake/AboutPage.cmake
            ${src}/LICENSE ${src}/THIRD_PARTY_NOTICES ${src}/CMakeLists.txt
    COMMENT "Writing the about page (version ${PROJECT_VERSION})")
  add_custom_target(${target} ALL DEPENDS ${dir}/about.html)
endfunction()
