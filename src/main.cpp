int run_game(int argc, char** argv);
int main(int argc, char** argv) { return run_game(argc, argv); }
