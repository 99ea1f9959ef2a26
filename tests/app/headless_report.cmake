# Runs the game headless for 120 frames and checks the report.
file(REMOVE_RECURSE ${OUT}_data)
execute_process(COMMAND ${GAME} --headless --frames 120 --fixed-dt 0.016 --report ${OUT}.json --data-dir ${OUT}_data
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "zdgame exited with ${rc}")
endif()
file(READ ${OUT}.json report)
string(JSON frames GET "${report}" frames)
if(NOT frames EQUAL 120)
  message(FATAL_ERROR "report frames = ${frames}, expected 120")
endif()
