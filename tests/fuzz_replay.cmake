# Every fuzz target's seed corpus, replayed once by the ordinary (sanitizer) build: the inputs
# that found faults stay fixed.
foreach(name content save remote settings)
  string(SUBSTRING ${name} 0 1 first)
  string(TOUPPER ${first} first)
  string(SUBSTRING ${name} 1 -1 rest)
  add_executable(gw_replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/${first}${rest}Fuzz.cpp
                                   ${CMAKE_SOURCE_DIR}/fuzz/FuzzSupport.cpp
                                   ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
  target_link_libraries(gw_replay_${name} PRIVATE gw_data)
  target_compile_definitions(gw_replay_${name} PRIVATE GW_FUZZ_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME Fuzz.ReplaysThe${first}${rest}Corpus
           COMMAND gw_replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
endforeach()
