#pragma once
// What the road link program's shell asks of the road design data: the names of the template
// libraries, the template names of the open library, the materials library's names and the
// design data's field handlers. Called once at the program's start-up.
void InstallRoadDataShellSeams();
