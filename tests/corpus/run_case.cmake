# Runs one corpus case: the bench given ARGS ("|" between them; a last <empty> for an empty one) must
# exit with STATUS and print exactly one line on stderr, holding each text of EXPECT ("|" between).
# FIFO names a FIFO to make first.
if(FIFO)
    file(REMOVE ${FIFO})
    execute_process(COMMAND mkfifo ${FIFO})
endif()
string(REPLACE "|" ";" arguments "${ARGS}")
if(arguments MATCHES ";<empty>$")
    list(POP_BACK arguments)
    execute_process(COMMAND ${EMULATOR} ${BENCH} ${arguments} "" RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 120)
else()
    execute_process(COMMAND ${EMULATOR} ${BENCH} ${arguments} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 120)
endif()
string(REGEX MATCHALL "\n" newlines "${err}")
list(LENGTH newlines lines)
string(REPLACE "|" ";" texts "${EXPECT}")
set(found 0)
foreach(text IN LISTS texts)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
        set(found -1)
    endif()
endforeach()
if(NOT status STREQUAL STATUS OR NOT lines EQUAL 1 OR found EQUAL -1 OR NOT err MATCHES "^bench: ")
    message(FATAL_ERROR "wanted exit status ${STATUS} and one line holding \"${EXPECT}\"; got status ${status}, "
                        "stderr:\n${err}")
endif()
