# cmake -DSOURCE_DIR=... -DWORK_DIR=... -DCXX=... -DBUILD_TYPE=... -DPACKAGES=a;b -P this
function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGV}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(hidden "")
foreach(package IN LISTS PACKAGES)
  list(APPEND hidden -DCMAKE_DISABLE_FIND_PACKAGE_${package}=TRUE)
endforeach()
run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build --no-warn-unused-cli -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DQORN_TOOLKIT=OFF -DQORN_PYTHON=OFF -DBUILD_TESTING=OFF
    -DQORN_BENCH=OFF ${hidden})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --target qorn -j2)

# The example as shipped, in a folder of its own; its report against the
# expected one, processor times aside.
file(COPY ${SOURCE_DIR}/examples/ethylene/ DESTINATION ${WORK_DIR}/run)
file(REMOVE ${WORK_DIR}/run/qorn.out)
execute_process(COMMAND ${WORK_DIR}/build/qorn WORKING_DIRECTORY ${WORK_DIR}/run
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "qorn failed (${status}) on the ethylene example:\n${out}\n${err}")
endif()
file(READ ${WORK_DIR}/run/qorn.out report)
file(READ ${SOURCE_DIR}/examples/ethylene/qorn.out.expected expected)
set(time "C-TIME=..........")
string(REGEX REPLACE "${time}" "C-TIME=" report "${report}")
string(REGEX REPLACE "${time}" "C-TIME=" expected "${expected}")
if(NOT report STREQUAL expected)
  file(WRITE ${WORK_DIR}/run/qorn.out.compared "${report}")
  message(FATAL_ERROR "the report differs from examples/ethylene/qorn.out.expected "
                      "(processor times aside): see ${WORK_DIR}/run/qorn.out.compared")
endif()

# The overlap library of this build, installed: the package holds the
# engine alone, and the library example builds and runs against it.
run(${CMAKE_COMMAND} --install ${WORK_DIR}/build --prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/examples/library -B ${WORK_DIR}/library_example
    -DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix -DCMAKE_CXX_COMPILER=${CXX})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/library_example)
run(${WORK_DIR}/library_example/overlap_example ${SOURCE_DIR}/examples/ethylene)
if(NOT output MATCHES "HOMO-HOMO overlap: -0\\.008532\n")
  message(FATAL_ERROR "the library example against the engine alone printed:\n${output}")
endif()
message(STATUS "qorn built alone, reproduced the ethylene example, and its installed library served the library example")
