# Helpers every folder's CMakeLists.txt uses, so that adding a source file never
# needs an edit outside its own folder (sources are globbed, CONFIGURE_DEPENDS).

set(ARENA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
    -Wno-missing-field-initializers -Werror)

# arena_library(<name> DIR <dir> [DEPS <targets...>])
# A static library of every .cpp under <dir>.
function(arena_library name)
    cmake_parse_arguments(A "" "DIR" "DEPS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
    if(NOT srcs)
        # A folder whose code has not arrived yet still gives a linkable target.
        set(srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ARENA_WARNINGS})
    target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# arena_test(<name> DIR <dir> [DEPS <targets...>])
# One GoogleTest executable of every .cpp under <dir>; each TEST is a CTest case.
function(arena_test name)
    cmake_parse_arguments(A "" "DIR" "DEPS;LABELS" ${ARGN})
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${A_DIR}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE ${ARENA_WARNINGS})
    target_link_libraries(${name} PRIVATE ${A_DEPS} arena_testing GTest::gmock GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES LABELS "${A_LABELS}"
        ENVIRONMENT "ARENA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;ARENA_GENERATED_DIR=${PROJECT_BINARY_DIR}/generated")
endfunction()

# arena_journey_test(<name> SCRIPT <runner.sh> INPUT <input script> LABELS <labels>)
# A scripted journey: <runner.sh> ARENA SERVER INPUT CONFIG, against a
# standalone backend (only where both programs are built).
function(arena_journey_test name)
    cmake_parse_arguments(A "" "SCRIPT;INPUT" "LABELS" ${ARGN})
    if(NOT TARGET arena OR NOT TARGET arena-server)
        return()
    endif()
    arena_runnable(arena_program arena)
    arena_runnable(server_program arena-server)
    add_test(NAME ${name} COMMAND ${A_SCRIPT} ${arena_program} ${server_program}
        ${A_INPUT} ${PROJECT_SOURCE_DIR}/content/config)
    set_tests_properties(${name} PROPERTIES LABELS "${A_LABELS}"
        ENVIRONMENT "ARENA_CONTENT_DIR=${PROJECT_SOURCE_DIR}/content;ARENA_GENERATED_DIR=${PROJECT_BINARY_DIR}/generated")
endfunction()

# arena_runnable(<var> <target>)
# What a test script calls to start <target>: the program itself, or on a cross
# build (CMAKE_CROSSCOMPILING_EMULATOR set) a small wrapper in build/<preset>/run
# that starts it under the emulator. CTest adds the emulator itself only to
# commands that name a target directly, not to programs a script starts.
function(arena_runnable var target)
    if(CMAKE_CROSSCOMPILING_EMULATOR)
        list(JOIN CMAKE_CROSSCOMPILING_EMULATOR " " emulator)
        set(wrapper ${PROJECT_BINARY_DIR}/run/${target})
        get_property(made GLOBAL PROPERTY ARENA_RUNNABLE_${target})
        if(NOT made)
            set_property(GLOBAL PROPERTY ARENA_RUNNABLE_${target} TRUE)
            file(GENERATE OUTPUT ${wrapper}
                CONTENT "#!/bin/sh\nexec ${emulator} \"$<TARGET_FILE:${target}>\" \"$@\"\n"
                FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
        endif()
        set(${var} ${wrapper} PARENT_SCOPE)
    else()
        set(${var} $<TARGET_FILE:${target}> PARENT_SCOPE)
    endif()
endfunction()
