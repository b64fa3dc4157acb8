#pragma once
// Fills the CAD commands' entries of the annotation work: 132 the annotate command and 33427 the
// annotation templates dialog, and the plan-view requester extension the subsystem object makes.
void InstallAnnotationCommands();
