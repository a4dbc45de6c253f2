# Build conventions shared by every folder.
#
# A source file is either OS-free (built for every target) or Windows-only, and the
# Windows-only ones end in _win.cpp. Tests live in a tests/ folder beside what they
# test: *_test.cpp are OS-free tests (run natively), *_wintest.cpp run under Wine.

if(WIN32)
  set(KR_WINDOWS ON)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(KR_WIN32 ON)
  else()
    set(KR_WIN64 ON)
  endif()
else()
  set(KR_NATIVE ON)
endif()

option(KR_SANITIZE "Build native code with AddressSanitizer and UBSan" OFF)

add_compile_options(-Wall -Wextra -Werror)
if(KR_WINDOWS)
  add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 __USE_MINGW_ANSI_STDIO=1)
  # No mingw runtime DLL may be needed beside the deliverables.
  add_link_options(-static -static-libgcc -static-libstdc++)
elseif(KR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(KR_WINDOWS)
  set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endif()

# kr_for_this_target(<var>): drops the Windows-only sources from the list unless
# this target is Windows.
function(kr_for_this_target var)
  set(kept)
  foreach(f IN LISTS ${var})
    if(KR_WINDOWS OR NOT f MATCHES "_win\\.cpp$")
      list(APPEND kept ${f})
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# kr_sources(<out> <dir>...): the sources of the folders that this target builds.
function(kr_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND result ${all})
  endforeach()
  kr_for_this_target(result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

macro(kr_setup_googletest)
  if(NOT KR_WIN32)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  endif()
endmacro()

# kr_test_program(<name> SOURCES <tests...> LIBS <libs...>): one test program for
# the OS-free tests among the sources (*_test.cpp) natively, and one for the Windows
# tests (*_wintest.cpp) under Wine in win64.
function(kr_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  set(srcs ${T_SOURCES})
  if(KR_NATIVE)
    list(FILTER srcs INCLUDE REGEX "_test\\.cpp$")
    set(exe ${name}_tests)
  elseif(KR_WIN64)
    list(FILTER srcs INCLUDE REGEX "_wintest\\.cpp$")
    set(exe ${name}_wintests)
  else()
    return()
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${exe} ${srcs})
  target_link_libraries(${exe} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  # Where tests find checked-in data (fuzz seeds, fixtures) without counting folders.
  target_compile_definitions(${exe} PRIVATE KR_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${exe} COMMAND ${exe})
  set_tests_properties(${exe} PROPERTIES LABELS ${name})
endfunction()

# kr_test_folder(<name> <dir> LIBS <libs...>): the test program of <dir>/tests.
function(kr_test_folder name dir)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/tests/*_test.cpp ${dir}/tests/*_wintest.cpp)
  kr_test_program(${name} SOURCES ${srcs} LIBS ${T_LIBS})
endfunction()

# kr_release_binary(<target> [MAX_IMAGE_MB <n>] <exports...>): the copy a release
# packs, stripped/<file> beside the built one, whose debug information stays in
# stripped/<file>.debug, named by the copy's debug link (addr2line and gdb find it
# there); the build and the tests keep the built file itself. And a test that the
# copy exports exactly these, imports from system libraries only, holds no debug
# section but keeps its debug link, and maps at most <n> MB. An export is a name,
# or name@ordinal, or name@ordinal=MODULE.function for a forwarded one (check-pe.sh).
function(kr_release_binary target)
  cmake_parse_arguments(P "" "MAX_IMAGE_MB" "" ${ARGN})
  # The file's name spelled out: a custom command's output takes no generator
  # expression of a target.
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  get_target_property(name ${target} OUTPUT_NAME)
  get_target_property(prefix ${target} PREFIX)
  get_target_property(type ${target} TYPE)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "EXECUTABLE")
    string(APPEND name ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    if(prefix STREQUAL "prefix-NOTFOUND")
      set(prefix ${CMAKE_SHARED_LIBRARY_PREFIX})
    endif()
    set(name ${prefix}${name}${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  set(dir ${dir}/stripped)
  set(copy ${dir}/${name})
  add_custom_command(OUTPUT ${copy} ${copy}.debug
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
                     COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}> ${copy}.debug
                     COMMAND ${CMAKE_OBJCOPY} --strip-unneeded --add-gnu-debuglink=${copy}.debug
                             $<TARGET_FILE:${target}> ${copy}
                     DEPENDS ${target}
                     COMMENT "Stripping ${target} for the release"
                     VERBATIM)
  add_custom_target(${target}_stripped ALL DEPENDS ${copy})
  set(limit)
  if(P_MAX_IMAGE_MB)
    set(limit --max-image-mb ${P_MAX_IMAGE_MB})
  endif()
  add_test(NAME ${target}_pe_check
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-pe.sh ${limit} ${copy} ${P_UNPARSED_ARGUMENTS})
  set_tests_properties(${target}_pe_check PROPERTIES LABELS pe TIMEOUT 30)
  # The emulator must not run a shell script.
  set_property(TEST ${target}_pe_check PROPERTY CROSSCOMPILING_EMULATOR "")
endfunction()

# kr_time_limit(<seconds> <tests...>): the tests that exist end, and fail by name,
# after a few times their usual run on a loaded two-core machine, so that a test
# that lingers does not hold the run until a long default.
function(kr_time_limit seconds)
  foreach(test IN LISTS ARGN)
    if(TEST ${test})
      set_tests_properties(${test} PROPERTIES TIMEOUT ${seconds})
    endif()
  endforeach()
endfunction()

# kr_take_turns(<lock> <tests...>): the tests that exist hold the lock one at a time.
function(kr_take_turns lock)
  foreach(test IN LISTS ARGN)
    if(TEST ${test})
      set_property(TEST ${test} APPEND PROPERTY RESOURCE_LOCK ${lock})
    endif()
  endforeach()
endfunction()

# kr_uses_audio(<tests...>): these tests start XAudio2 (through the speech host or
# the cue engine). Wine's XAudio2 sometimes crashes while several processes open the
# audio device at once, so they take turns.
function(kr_uses_audio)
  kr_take_turns(wine_audio ${ARGN})
endfunction()

# kr_takes_focus(<tests...>): these tests show top-level windows in the run's one
# Wine desktop. The window test types with real keys into its foreground window, and
# another test's window coming to the front would take them, so they take turns.
function(kr_takes_focus)
  kr_take_turns(wine_desktop_focus ${ARGN})
endfunction()

# kr_uses_steam_registry(<tests...>): these tests write Steam's registry values
# (and the default Steam folder) in the run's Wine prefix, so they take turns.
function(kr_uses_steam_registry)
  kr_take_turns(wine_steam_registry ${ARGN})
endfunction()
