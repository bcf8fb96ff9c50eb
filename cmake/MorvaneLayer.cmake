# One static library per layer. Sources are collected from the layer's folder
# and its subfolders, so adding a class needs no edit here.
function(morvane_layer name)
    cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/*.qrc")
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    add_library(morvane_${name} STATIC ${sources})
    target_include_directories(morvane_${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(morvane_${name} PUBLIC ${ARG_LINK})
    target_precompile_headers(morvane_${name} PRIVATE
        <QtCore/QString> <QtCore/QStringList> <QtCore/QVector> <QtCore/QHash>
        <QtCore/QVariant> <QtCore/QLocale> <QtCore/QDateTime> <QtCore/QObject>)
endfunction()

# One Qt Test executable per area: every *.cpp of tests/<area> registers its
# test classes, and the shared driver runs them all.
function(morvane_test_area area)
    cmake_parse_arguments(ARG "GUI" "" "LINK" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.qrc")
    if(NOT sources)
        return()
    endif()
    set(target tests_${area})
    add_executable(${target} ${sources})
    if(ARG_GUI)
        target_link_libraries(${target} PRIVATE morvane_testmain_gui)
    else()
        target_link_libraries(${target} PRIVATE morvane_testmain)
    endif()
    target_link_libraries(${target} PRIVATE ${ARG_LINK} Qt5::Test)
    target_include_directories(${target} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
    target_compile_definitions(${target} PRIVATE
        MORVANE_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/${area}/data")
    target_precompile_headers(${target} PRIVATE <QtTest/QtTest>)
    if(ARG_GUI)
        target_precompile_headers(${target} PRIVATE <QtWidgets/QtWidgets>)
    endif()
    add_test(NAME ${area} COMMAND ${target})
    set_tests_properties(${area} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8"
        TIMEOUT 900)
endfunction()
