# The desktop notifications' test on a mock notification service (python3-dbusmock's
# notification_daemon template) on a private session bus (dbus-run-session). Skipped (77)
# where either is missing.
if(TARGET tests_sdl)
  add_test(NAME DesktopNotificationsOnAMockService
    COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/sdl/notification_mock.sh $<TARGET_FILE:tests_sdl>)
  set_tests_properties(DesktopNotificationsOnAMockService PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 120
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/sdl/lsan.supp:print_suppressions=0")
endif()
