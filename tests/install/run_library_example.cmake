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

# The toolkit example: anthracene from its CIF to its bands through the
# installed library's stage calls gives the band edges qorn-bands prints
# from qorn-crystal's pair table of the same CIF.
if(TOOLKIT)
  set(cif ${SOURCE_DIR}/examples/anthracene/anthracene_COD5000168.cif)
  run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/toolkit -B ${WORK_DIR}/example_toolkit
      -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX}
      -DCMAKE_CXX_FLAGS=${FLAGS} -DCMAKE_EXE_LINKER_FLAGS=${LINK_FLAGS})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/example_toolkit)
  run(${WORK_DIR}/example_toolkit/crystal_to_bands ${cif})
  set(example "${output}")
  message(STATUS "${example}")
  if(NOT example MATCHES "Z = 2, 14 pairs in 5 classes")
    message(FATAL_ERROR "the toolkit example did not find anthracene's 14 pairs in 5 classes:\n${example}")
  endif()
  run(${BUILD_DIR}/qorn-crystal ${cif} --json ${WORK_DIR}/anthracene.json)
  foreach(orbital HOMO LUMO)
    run(${BUILD_DIR}/qorn-bands ${WORK_DIR}/anthracene.json --orbital ${orbital} --json ${WORK_DIR}/${orbital}.json)
  endforeach()
  file(WRITE ${WORK_DIR}/example.txt "${example}")
  # Six printed decimals against the command's full digits.
  run(${PYTHON} -c [=[
import json, re, sys
folder = sys.argv[1]
text = open(folder + "/example.txt").read()
for orbital in ("HOMO", "LUMO"):
    bands = json.load(open(f"{folder}/{orbital}.json"))["bands"]
    printed = re.findall(orbital + r" band \d+: (-?[0-9.]+) to (-?[0-9.]+) eV", text)
    assert len(printed) == len(bands), (orbital, printed, len(bands))
    for (low, high), band in zip(printed, bands):
        for shown, full in ((low, band["min"]), (high, band["max"])):
            assert abs(float(shown) - full) <= 6e-7, (orbital, shown, full)
]=] ${WORK_DIR})
endif()
