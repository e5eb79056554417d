# qorn_add_stage(NAME [COMMAND command] [SOURCES generated...] [LINKS libraries...]
#                [PRIVATE_LINKS libraries...])
#
# A part of the toolkit in its folder under src/ (called from that folder's
# CMakeLists.txt): the static library qorn_NAME of every .cpp of the folder
# but main.cpp, and of the generated SOURCES, with the source tree's include
# paths inside this build (an installed library is used through
# include/qorn alone), linked PUBLIC with LINKS and PRIVATE with
# PRIVATE_LINKS; with COMMAND, that command built from main.cpp over the
# library.
function(qorn_add_stage name)
  cmake_parse_arguments(PARSE_ARGV 1 stage "" "COMMAND" "SOURCES;LINKS;PRIVATE_LINKS")
  if(stage_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "qorn_add_stage(${name}): unexpected arguments ${stage_UNPARSED_ARGUMENTS}")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(qorn_${name} STATIC ${sources} ${stage_SOURCES})
  target_include_directories(qorn_${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                                 $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/src>)
  target_link_libraries(qorn_${name} PUBLIC ${stage_LINKS} PRIVATE ${stage_PRIVATE_LINKS})
  if(stage_COMMAND)
    add_executable(${stage_COMMAND} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    target_link_libraries(${stage_COMMAND} PRIVATE qorn_${name})
  endif()
endfunction()
