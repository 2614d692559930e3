# fit_write: kvzdt fit --write over links, other users' files, read-only and
# hard-linked files, a closed folder and a file size limit, as root with the
# user nobody (skipped for other users). POSIX only: the tool runs natively.
if(TARGET kvzdt AND NOT WIN32)
  add_test(NAME fit_write
    COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/fit_write.sh $<TARGET_FILE:kvzdt>
      ${CMAKE_CURRENT_LIST_DIR}/cli/fixtures/fit_longer.cat
      ${CMAKE_CURRENT_LIST_DIR}/cli/expected/fit_longer_fitted.cat)
  set_tests_properties(fit_write PROPERTIES LABELS "cli" TIMEOUT 60 SKIP_RETURN_CODE 77)
endif()
