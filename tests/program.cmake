# Some of the game's tests run the real program (build/glimmet): build it with them.
add_dependencies(game_tests glimmet)
