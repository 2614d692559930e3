# layers: no include of the module's folders runs from a lower layer to a
# higher one (tests/check_layers.sh lists the order). A check of the sources,
# run on the build machine alone.
add_test(NAME layers COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(layers PROPERTIES LABELS "suite" TIMEOUT 60)
