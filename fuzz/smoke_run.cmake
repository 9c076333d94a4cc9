# Runs one fuzz target for SECONDS on a copy of its seeds in a fresh temporary
# folder (new inputs and any crash file go there, never into the sources).
# Fails on a crash, a leak or a broken invariant.
foreach(var FUZZER SEEDS SECONDS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "smoke_run.cmake needs -D${var}=...")
  endif()
endforeach()

execute_process(COMMAND mktemp -d OUTPUT_VARIABLE work OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mktemp failed")
endif()
file(MAKE_DIRECTORY ${work}/corpus)
file(GLOB seeds ${SEEDS}/*)
file(COPY ${seeds} DESTINATION ${work}/corpus)

execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -detect_leaks=1 -timeout=20 -print_final_stats=1
          -artifact_prefix=${work}/ ${work}/corpus
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz run failed (exit ${rc}); inputs kept in ${work}")
endif()
file(REMOVE_RECURSE ${work})
