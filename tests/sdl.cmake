# The desktop backend's tests run on Mesa's software rasteriser and fontconfig, which keep a few
# allocations for the life of the process. LeakSanitizer is told about exactly those through
# tests/sdl/lsan.supp; leak detection stays on for everything else.
if(TARGET tests_sdl)
  set(GW_SDL_LSAN_SCRIPT ${CMAKE_CURRENT_BINARY_DIR}/tests_sdl_lsan.cmake)
  # Runs when CTest reads the tests, after the discovered list (tests_sdl_TESTS) is known.
  file(WRITE ${GW_SDL_LSAN_SCRIPT}
    "if(DEFINED tests_sdl_TESTS AND tests_sdl_TESTS)\n"
    "  set_tests_properties(\${tests_sdl_TESTS} PROPERTIES ENVIRONMENT_MODIFICATION\n"
    "    \"LSAN_OPTIONS=set:suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sdl/lsan.supp:print_suppressions=0\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${GW_SDL_LSAN_SCRIPT})
endif()
