# The scenes program: one window of the views per named scene, for a person to look at (scenes --list).
# It is not installed; it runs with the environment CTest gives
# the test programs.
file(GLOB scene_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.h)
add_executable(scenes ${scene_sources} account/CloudViewsFixture.h plans/PlanFixture.h)
target_link_libraries(scenes PRIVATE app veltrane_testsupport Qt6::Test)
target_precompile_headers(scenes REUSE_FROM veltrane_testsupport)
veltrane_unity_build(scenes 8)
veltrane_quick_build(scenes)
string(REPLACE ";" "|" scene_environment "${veltrane_test_environment}")
target_compile_definitions(scenes PRIVATE "VELTRANE_SCENE_ENVIRONMENT=\"${scene_environment}\"")

# The scene check (scenes --check): a scene of each area, wide and narrow, in each look and interface
# language, one test a look and language so that CTest runs them side by side. Every scene of every
# area takes some fifteen minutes a look and language on two cores, too long for each run of the
# tests: `scenes --check` with no scene named checks them all.
set(checked_scenes
  chapter-rounded version-sheet selection-toolbar search-kjv study-center marked note-dialog streak-share
  studio assistant report-dialog hub-theme tour books streak tutorial-lesson commentary-panel today-cards plans-under-way
  community-person account-header support-sheet)
foreach(look light dark glass)
  foreach(language en am)
    set(check_arguments --check ${checked_scenes} --lang ${language})
    if(look STREQUAL "dark")
      list(APPEND check_arguments --dark)
    elseif(look STREQUAL "glass")
      list(APPEND check_arguments --glass)
    endif()
    add_test(NAME scenecheck_${look}_${language} COMMAND scenes ${check_arguments})
    set_tests_properties(scenecheck_${look}_${language} PROPERTIES ENVIRONMENT "${veltrane_test_environment}" TIMEOUT 2400)
  endforeach()
endforeach()
