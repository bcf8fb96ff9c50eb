# A precompiled header weighs a hundred megabytes or more under the sanitizers and takes
# a while to build, so each set is built once, by the first target that uses it, and the
# others reuse it.
set(MORVANE_PCH_CORE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QVector> <QtCore/QHash>
    <QtCore/QVariant> <QtCore/QLocale> <QtCore/QDateTime> <QtCore/QObject>)
function(morvane_precompile target owner)
    if(target STREQUAL owner)
        target_precompile_headers(${target} PRIVATE ${ARGN})
    else()
        target_precompile_headers(${target} REUSE_FROM ${owner})
    endif()
endfunction()

# moc reads the project's headers, not Qt's (cmake/mocprojectheaders.in).
function(morvane_project_moc target)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE "${MORVANE_PROJECT_MOC}")
endfunction()

# Fails the build on a compiler warning in the target's own sources when MORVANE_WERROR is on.
function(morvane_strict target)
    if(MORVANE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Test code compiles in about half the time without the optimiser and runs no slower to
# speak of; the libraries it exercises stay optimised, but for the widget layers.
function(morvane_unoptimised_test_code target)
    if(MORVANE_SANITIZE AND NOT MORVANE_FUZZ)
        target_compile_options(${target} PRIVATE -O0)
    endif()
endfunction()

# Sixteen files a batch took as long as eight in all: the unoptimised widget layers gained what the
# optimised ones lost.
if(NOT DEFINED MORVANE_UNITY_LAYER_BATCH)
    set(MORVANE_UNITY_LAYER_BATCH 8)
endif()

# One static library per layer. Sources are collected from the layer's folder
# and its subfolders, so adding a class needs no edit here. WIDGETS: nearly every
# file of the layer includes several widget headers. UNITY: the layer compiles in batches.
# EXCLUDE: file names left to a library of their own (linked through LINK).
function(morvane_layer name)
    cmake_parse_arguments(ARG "WIDGETS;UNITY" "" "LINK;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    foreach(excluded IN LISTS ARG_EXCLUDE)
        list(REMOVE_ITEM sources "${CMAKE_CURRENT_SOURCE_DIR}/${excluded}")
    endforeach()
    add_library(morvane_${name} STATIC ${sources})
    target_include_directories(morvane_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(morvane_${name} PUBLIC ${ARG_LINK})
    morvane_strict(morvane_${name})
    morvane_project_moc(morvane_${name})
    if(ARG_UNITY AND MORVANE_UNITY_LAYERS)
        # As with the test programs, a name at file scope must be unique in its batch, and GCC's
        # warning about file-local types used by a file that is no longer the main file is off.
        set_target_properties(morvane_${name} PROPERTIES UNITY_BUILD ON
            UNITY_BUILD_BATCH_SIZE ${MORVANE_UNITY_LAYER_BATCH})
        target_compile_options(morvane_${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    if(ARG_WIDGETS)
        # The window code does little work of its own per row, and its tests drive it through Qt;
        # compiled without the optimiser, the largest layer takes about half the time. All
        # widget layers alike, since they share one precompiled header.
        morvane_unoptimised_test_code(morvane_${name})
        morvane_precompile(morvane_${name} morvane_graph ${MORVANE_PCH_CORE} <QtWidgets/QtWidgets>)
    else()
        morvane_precompile(morvane_${name} morvane_platform ${MORVANE_PCH_CORE})
    endif()
endfunction()

# One Qt Test executable per area: every *.cpp of tests/<area> registers its
# test classes, and the shared driver runs them all.
function(morvane_test_area area)
    cmake_parse_arguments(ARG "GUI;UNITY" "SERIAL" "LINK" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.qrc")
    if(NOT sources)
        return()
    endif()
    set(target tests_${area})
    add_executable(${target} ${sources})
    morvane_project_moc(${target})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE morvane_testmain_gui)
    else()
        target_link_libraries(${target} PRIVATE morvane_testmain)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINK} Qt5::Test)
    morvane_unoptimised_test_code(${target})
    morvane_strict(${target})
    if(ARG_UNITY AND MORVANE_UNITY_TESTS)
        # A name at file scope (anonymous namespace, static, Q_DECLARE_METATYPE) must then be
        # unique among the files of its batch.
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
        # A file included into a batch is no longer the main file, so GCC would warn about its
        # own file-local types captured by the test classes' lambdas.
        target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    endif()
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    # The fixture folder comes from a header, not a -D option: a define that differs between
    # the areas would keep them from sharing one precompiled header.
    set(generated "${CMAKE_CURRENT_BINARY_DIR}/${area}_generated")
    file(CONFIGURE OUTPUT "${generated}/testdatadir.h" CONTENT
        "#pragma once\n#define MORVANE_TEST_DATA \"${CMAKE_CURRENT_SOURCE_DIR}/${area}/data\"\n")
    target_include_directories(${target} PRIVATE "${generated}")
    # The GUI areas see the network module, which changes what QtTest includes.
    if(ARG_GUI)
        morvane_precompile(${target} tests_services <QtTest/QtTest> <QtWidgets/QtWidgets>)
    else()
        morvane_precompile(${target} tests_core <QtTest/QtTest>)
    endif()
    # Each test file includes its own moc output, so the moc step's own source is empty: loading
    # the precompiled header into it took longer than any small test file.
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    # One CTest test per class; SERIAL names a class that runs with nothing beside it.
    set(serial "${ARG_SERIAL}")
    configure_file("${PROJECT_SOURCE_DIR}/cmake/testclasses.cmake.in" "${generated}/testclasses.cmake.in" @ONLY)
    file(GENERATE OUTPUT "${generated}/testclasses.cmake" INPUT "${generated}/testclasses.cmake.in")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${generated}/testclasses.cmake")
endfunction()
