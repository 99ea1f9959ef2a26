# Runs one fuzzer for a short time over its seed corpus; fails when it finds a crash.
#   -DFUZZER=binary -DSEEDS=seed dir -DWORK=writable corpus dir -DSECONDS=n
file(MAKE_DIRECTORY ${WORK} ${WORK}-artifacts)
# New inputs go to WORK (the first folder); the seeds in the source tree are only read.
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
                        -artifact_prefix=${WORK}-artifacts/ ${WORK} ${SEEDS}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${rc}); the crashing input is under ${WORK}-artifacts/")
endif()
