# Turns a binary file into a C++ source defining `const unsigned char NAME[]` and `NAME_size`.
function(embed_file out_var input name)
  set(out "${CMAKE_CURRENT_BINARY_DIR}/embedded_${name}.cpp")
  add_custom_command(
    OUTPUT "${out}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${out} -DNAME=${name} -P ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    DEPENDS "${input}" ${CMAKE_SOURCE_DIR}/cmake/embed_run.cmake
    VERBATIM)
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()
