#include "engine/app/Application.h"

int main(int argc, char** argv) { return eng::RunApplication(argc, argv, eng::AppConfig{}); }
