# GoogleTest for every build. Linux uses the system package; the Windows builds
# compile the same sources (shipped by Debian in /usr/src/googletest) with mingw.
if(CMAKE_CROSSCOMPILING)
  # The Windows toolchains use the win32 threading model: GoogleTest locks with
  # its own critical sections, and gets the one class it would build on
  # std::mutex from gtest-notification.h.
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  foreach(t gtest gtest_main gmock gmock_main)
    target_compile_options(${t} PRIVATE -Wno-error)
  endforeach()
  target_compile_options(gtest PUBLIC "SHELL:-include ${CMAKE_CURRENT_LIST_DIR}/gtest-notification.h")
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# qp_wine_expects(<test> <regex>)
#
# Under wine a test passes only when a line that it printed matches <regex>
# (an extended regular expression, no semicolons) as well as exiting 0: wine's
# exit code alone proves nothing. Without this call any printed line will do.
# No effect on Linux builds.
function(qp_wine_expects test regex)
  if(CMAKE_CROSSCOMPILING)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION "QP_WINE_EXPECT=set:${regex}")
  endif()
endfunction()

# qp_add_gtest(<name> SOURCES ... [LIBS ...])
# Every test program links qhost_foreign_call, through which it calls plug-in
# entry points.
# On Linux every test case is its own CTest test; under wine each program is
# one test, since every wine start costs a second, and it passes only when
# GoogleTest printed its summary with nothing failed. With QP_UNIT_TESTS off
# the program is defined but neither built by default nor run.
function(qp_add_gtest name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBS")
  add_executable(${name} ${arg_SOURCES})
  # Test programs call plug-in entry points as a foreign host does (host/foreign_call.h).
  target_link_libraries(${name} PRIVATE ${arg_LIBS} qhost_foreign_call GTest::gtest_main)
  if(NOT QP_UNIT_TESTS)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  elseif(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    qp_wine_expects(${name} "^\\[  PASSED  \\] [0-9]+ tests?\\.$")
    set_property(TEST ${name} APPEND PROPERTY FAIL_REGULAR_EXPRESSION "\\[  FAILED  \\]")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# qp_uses_display(<test> ...)
#
# Under wine the tests of a run share one X server and one wineserver, and
# with them one pointer, one keyboard focus, one stack of windows and one
# foreground window: a window of one test lies under another's pointer, and
# taking the foreground closes another's open menu. Every test that makes
# windows, moves the pointer or waits for real timers therefore holds the one
# lock of the display, named `pointer` (the first thing found shared), so that
# such tests run one at a time. (An X server per test would not do: the
# wineserver of the shared prefix keeps the pointer and the windows.) No
# effect on Linux builds, where each test program has a stand-in of its own.
# Names that are no test in this build are passed over.
function(qp_uses_display)
  if(NOT CMAKE_CROSSCOMPILING)
    return()
  endif()
  foreach(test ${ARGN})
    if(TEST ${test})
      get_property(locks TEST ${test} PROPERTY RESOURCE_LOCK)
      if(NOT "pointer" IN_LIST locks)
        set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK pointer)
      endif()
    endif()
  endforeach()
endfunction()
