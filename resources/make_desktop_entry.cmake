# Writes the desktop entry from its template, with the MIME types that the
# program MIME_TYPES_PROGRAM prints (those of the formats' table).
# cmake -DMIME_TYPES_PROGRAM=... -DTEMPLATE=veltrana.desktop.in -DOUTPUT=veltrana.desktop -P make_desktop_entry.cmake
execute_process(COMMAND ${MIME_TYPES_PROGRAM}
                OUTPUT_VARIABLE VELTRANA_MIME_TYPES
                OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR VELTRANA_MIME_TYPES STREQUAL "")
    message(FATAL_ERROR "${MIME_TYPES_PROGRAM} gave no MIME types (${status})")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
