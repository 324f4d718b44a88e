# The save format checked by independent tools (openssl enc, Python's hashlib): a small program
# writes a save, tests/data/decrypt_save.sh decrypts and checks it.
find_program(GW_OPENSSL openssl)
find_program(GW_PYTHON3 python3)
find_program(GW_BASE64 base64)

add_executable(gw_save_writer ${CMAKE_CURRENT_SOURCE_DIR}/savecheck/SaveWriter.cpp)
target_link_libraries(gw_save_writer PRIVATE gw_data)

if(GW_OPENSSL AND GW_PYTHON3 AND GW_BASE64)
  add_test(NAME SaveFormat.DecryptsWithOpensslAndHashlib
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/data/decrypt_save.sh
            ${CMAKE_BINARY_DIR}/save-crosscheck 12 $<TARGET_FILE:gw_save_writer>)
  # The game itself on a new player's first start (level 0).
  add_test(NAME SaveFormat.GameFirstStartDecryptsWithOpenssl
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/data/decrypt_save.sh
            ${CMAKE_BINARY_DIR}/save-crosscheck-game 0 $<TARGET_FILE:glasswright> --headless --frames 5)
  # The game killed at random moments while it plays and saves; every save left behind
  # decrypts and holds all the progress saved before.
  add_test(NAME SaveFormat.KilledDuringSavesLeavesAWholeSave
    COMMAND ${GW_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/data/kill_during_saves.py
            ${CMAKE_BINARY_DIR}/save-kills 12 $<TARGET_FILE:glasswright> --headless)
  # A save whose values overflow the game's arithmetic is played by the sanitizer build.
  add_test(NAME SaveFormat.AHostileSaveIsPlayedAndWrittenBackRepaired
    COMMAND ${GW_PYTHON3} ${CMAKE_CURRENT_SOURCE_DIR}/data/hostile_save.py
            ${CMAKE_BINARY_DIR}/save-hostile $<TARGET_FILE:glasswright> --headless --frames 120)
  # The key material goes through the environment, so it stays out of the test log.
  set_tests_properties(SaveFormat.AHostileSaveIsPlayedAndWrittenBackRepaired SaveFormat.DecryptsWithOpensslAndHashlib SaveFormat.GameFirstStartDecryptsWithOpenssl
                       SaveFormat.KilledDuringSavesLeavesAWholeSave
    PROPERTIES ENVIRONMENT "GW_SAVE_PASS=${SavePassPhrase};GW_SAVE_SALT=${SaltKey};GW_SAVE_IV=${VIKey}")
  # A save that cannot be written fails --autoplay, and its summary says so.
  add_test(NAME SaveFormat.AutoplayExitsOneWhenTheGameCannotBeSaved
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/data/unwritable_save.sh
            ${CMAKE_BINARY_DIR}/save-unwritable $<TARGET_FILE:glasswright> --headless)
else()
  message(WARNING "openssl, python3 or base64 missing: the save cross-check is not run")
endif()
