# The README's section "Where the designs hold" as a page of its own (designs-hold.html beside
# the program's page): the section's Markdown, up to the next section, through cmark into the
# template. Run as cmake -DREADME=... -DTEMPLATE=... -DCMARK=... -DOUTPUT=... -P this file.
file(READ ${README} readme)
string(FIND "${readme}" "\n## Where the designs hold\n" start)
if(start LESS 0)
    message(FATAL_ERROR "${README} has no section \"Where the designs hold\"")
endif()
math(EXPR start "${start} + 1")
string(SUBSTRING "${readme}" ${start} -1 section)
# The heading itself goes into the template; the section runs to the next heading of its level.
string(FIND "${section}" "\n" heading_end)
math(EXPR heading_end "${heading_end} + 1")
string(SUBSTRING "${section}" ${heading_end} -1 section)
string(FIND "${section}" "\n## " next)
if(next GREATER_EQUAL 0)
    string(SUBSTRING "${section}" 0 ${next} section)
endif()
# The map lies beside the page.
string(REPLACE "](docs/validity-map.png)" "](validity-map.png)" section "${section}")

get_filename_component(work ${OUTPUT} DIRECTORY)
set(markdown ${work}/designs-hold.md)
file(WRITE ${markdown} "${section}")
execute_process(COMMAND ${CMARK} --to html ${markdown}
                OUTPUT_VARIABLE body RESULT_VARIABLE failed)
file(REMOVE ${markdown})
if(failed)
    message(FATAL_ERROR "cmark failed on the section: ${failed}")
endif()
file(READ ${TEMPLATE} page)
string(REPLACE "@BODY@" "${body}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
