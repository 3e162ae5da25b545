# The scenes program: one window of the views per named scene, for a person to look at (scenes --list).
# It is no test (CTest does not run it) and is not installed; it runs with the environment CTest gives
# the test programs.
file(GLOB scene_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/scenes/*.h)
add_executable(scenes ${scene_sources} account/CloudViewsFixture.h)
target_link_libraries(scenes PRIVATE app veltrane_testsupport Qt6::Test)
target_precompile_headers(scenes REUSE_FROM veltrane_testsupport)
veltrane_unity_build(scenes 8)
veltrane_quick_build(scenes)
string(REPLACE ";" "|" scene_environment "${veltrane_test_environment}")
target_compile_definitions(scenes PRIVATE "VELTRANE_SCENE_ENVIRONMENT=\"${scene_environment}\"")
