# How the project's targets compile (see the options in the top-level CMakeLists.txt).
#
# Unity batches: the sources of a target are compiled a batch at a time, so the heavy headers (Qt,
# QCoro, nlohmann) are read once per batch, not once per file. A source that cannot share a unit
# sets SKIP_UNITY_BUILD_INCLUSION with a comment saying why. Names at file scope (also in anonymous
# namespaces) must therefore be unique within a target.

# veltrane_unity_build(<target> <batch size>)
function(veltrane_unity_build target batch_size)
  if(VELTRANE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch_size})
    # In a unity source every file is an included one, so GCC takes a coroutine frame of a header's
    # template that holds a file's local lambda for a header type with a member of no linkage.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# veltrane_quick_build(<target>): a test or tool, compiled quickly when VELTRANE_QUICK_TESTS_AND_TOOLS
# is on (-O1 keeps the test run fast enough; no debug information).
function(veltrane_quick_build target)
  if(VELTRANE_QUICK_TESTS_AND_TOOLS)
    target_compile_options(${target} PRIVATE -O1 -g0)
  endif()
endfunction()
