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

# The scene check (scenes --check): every scene, wide and narrow, in each look and interface language.
# Each look and language is cut into slices (scenecheck_<look>_<language>_<k>, the k-th of every
# scene_slices scenes) so that CTest spreads them over the cores it has; a slice checks two scenes at a
# time, each in a process of its own, since a scene spends part of its time waiting for its data and
# its window. A high cost makes CTest start them first, beside the shorter tests.
set(scene_slices 3)
# Scenes left out, as <look>_<language>:<scene> (or all:<scene> in every look and language), each with
# the reason: every one is a known fault still to mend, listed here so that it is not hidden.
set(scenes_left_out
)
foreach(look light dark glass)
  foreach(language en am)
    set(check_arguments --check --jobs 2 --lang ${language})
    if(look STREQUAL "dark")
      list(APPEND check_arguments --dark)
    elseif(look STREQUAL "glass")
      list(APPEND check_arguments --glass)
    endif()
    foreach(left_out ${scenes_left_out})
      if(left_out MATCHES "^(all|${look}_${language}):(.+)$")
        list(APPEND check_arguments --except ${CMAKE_MATCH_2})
      endif()
    endforeach()
    foreach(slice RANGE 1 ${scene_slices})
      set(name scenecheck_${look}_${language}_${slice})
      add_test(NAME ${name} COMMAND scenes ${check_arguments} --slice ${slice}/${scene_slices})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${veltrane_test_environment}" TIMEOUT 1200 COST 1000)
    endforeach()
  endforeach()
endforeach()

# Glass over content in the renderer the application uses (OpenGL on a virtual display), where the
# blur is drawn: the reader's panels over a chapter and the card studio's sheet over its page, each
# text judged against what the reader sees behind it (light and dark glass, each language, wide and
# narrow). Each size in a window made at that size: a grab of a window resized since it drew its blur
# shows black where the blur lies.
set(glass_content_scenes reader-books-panel reader-search-panel studio-sheet)
foreach(look light dark)
  foreach(language en am)
    foreach(size 1280x720 420x900)
      string(REPLACE "x" ";" extent ${size})
      list(GET extent 0 size_width)
      list(GET extent 1 size_height)
      set(check_arguments --check --jobs 2 --glass --lang ${language} --width ${size_width} --height ${size_height})
      if(look STREQUAL "dark")
        list(APPEND check_arguments --dark)
      endif()
      set(name scenecheck_glassdrawn_${look}_${language}_${size})
      add_test(NAME ${name} COMMAND xvfb-run -a -s "-screen 0 1600x1000x24" $<TARGET_FILE:scenes> ${check_arguments}
                                    ${glass_content_scenes})
      set_tests_properties(${name} PROPERTIES ENVIRONMENT "${veltrane_test_environment};QT_QPA_PLATFORM=xcb;QT_QUICK_BACKEND="
                                              TIMEOUT 900 COST 500)
    endforeach()
  endforeach()
endforeach()
