# The tests that run on the browser build itself: its number display and reading come from
# another C library than the native build's, so the native number tests are compiled with
# Emscripten too and run under node. GoogleTest is built from the sources that Debian's
# libgtest-dev installs.
find_path(MOLVERAN_GTEST_SOURCE CMakeLists.txt PATHS /usr/src/googletest
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH
          DOC "GoogleTest's sources (Debian package libgtest-dev)")
if(NOT MOLVERAN_GTEST_SOURCE)
    message(FATAL_ERROR "GoogleTest's sources were not found (Debian package libgtest-dev); "
                        "set MOLVERAN_GTEST_SOURCE to them")
endif()
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${MOLVERAN_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(NumberTextTest ${PROJECT_SOURCE_DIR}/tests/screen/NumberTextTest.cpp)
target_include_directories(NumberTextTest PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(NumberTextTest PRIVATE molveran_screen molveran_options gtest_main)
target_link_options(NumberTextTest PRIVATE -sENVIRONMENT=node -sWASM_ASYNC_COMPILATION=0
                                           -sALLOW_MEMORY_GROWTH=1)
add_test(NAME NumberTextTest COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR}
                                     $<TARGET_FILE:NumberTextTest>)
