# cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... [-DFLAGS=...] [-DTOOLKIT=ON] -P this
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/library -B ${WORK_DIR}/build
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run(${WORK_DIR}/build/overlap_example ${SOURCE_DIR}/examples/ethylene)
message(STATUS "${output}")

# H2: the library's value and the closed form agree within 1e-6.
if(NOT output MATCHES "\\(zeta 1.0\\): ([0-9.]+) +closed form ([0-9.]+)")
  message(FATAL_ERROR "no H2 line in:\n${output}")
endif()
# Both printed with seven decimals: compare them as integers in units of
# 1e-7, leading zeros dropped (math() would read them as octal).
string(REPLACE "." "" engine "${CMAKE_MATCH_1}")
string(REPLACE "." "" closed "${CMAKE_MATCH_2}")
string(REGEX REPLACE "^0+([0-9])" "\\1" engine "${engine}")
string(REGEX REPLACE "^0+([0-9])" "\\1" closed "${closed}")
math(EXPR difference "${engine} - ${closed}")  # units of 1e-7
if(difference GREATER 10 OR difference LESS -10)
  message(FATAL_ERROR "H2 overlap ${CMAKE_MATCH_1} is not within 1e-6 of ${CMAKE_MATCH_2}")
endif()
# Ethylene: the S entry the program prints for HB1, row 6, column 6.
if(NOT output MATCHES "HOMO-HOMO overlap: -0\\.008532\n")
  message(FATAL_ERROR "the ethylene HOMO-HOMO overlap is not -0.008532:\n${output}")
endif()

# The toolkit, when built: its consumer configures against the component,
# links qorn::toolkit and reproduces the closed form of H2.
if(TOOLKIT)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/tests/install/toolkit_consumer -B ${WORK_DIR}/toolkit_build
      -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/toolkit_build)
  run(${WORK_DIR}/toolkit_build/toolkit_consumer)
  message(STATUS "${output}")
endif()
