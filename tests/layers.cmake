# The include direction of the folders (scripts/check-layers.py), and proof that the check
# refuses a tree with a back edge or with one backend including the other.
find_program(GW_PYTHON3_LAYERS python3)
if(GW_PYTHON3_LAYERS)
  add_test(NAME Layers.NoFolderIncludesAHigherLayer
    COMMAND ${GW_PYTHON3_LAYERS} ${CMAKE_SOURCE_DIR}/scripts/check-layers.py ${CMAKE_SOURCE_DIR})
  # Each fixture must be refused for its own reason, not for a crash of the script.
  set(GW_LAYER_FIXTURES "back-edge|includes the higher layer ui" "backend-cross|includes the backend platform/headless")
  foreach(entry ${GW_LAYER_FIXTURES})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 fixture)
    list(GET parts 1 expected)
    add_test(NAME Layers.RefusesTheFixture.${fixture}
      COMMAND ${GW_PYTHON3_LAYERS} ${CMAKE_SOURCE_DIR}/scripts/check-layers.py
              ${CMAKE_CURRENT_SOURCE_DIR}/layers/${fixture})
    set_tests_properties(Layers.RefusesTheFixture.${fixture} PROPERTIES PASS_REGULAR_EXPRESSION "${expected}")
  endforeach()
else()
  message(WARNING "python3 missing: the include layer check is not run")
endif()
