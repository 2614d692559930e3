// The module's identity, in one place: the texts of image_information and of
// the version resources of kvzdtmod.dll and kvzdt.exe. Plain #defines, so that
// the resource compiler reads them as well as C++; cmake/version.cmake reads
// the version and release texts from here for the file and package versions.
#pragma once

#define KVZDT_MODULE_NAME "kvzdtmod"
#define KVZDT_MODULE_DESCRIPTION "Afrikaans date and datetime formats for the host"
#define KVZDT_TOOL_DESCRIPTION "kvzdt: renders and checks the kvzdtmod formats"

// "d.dd", and the release: the version, a four-digit build number and a tag of
// capital letters, 16 characters in all.
#define KVZDT_VERSION_TEXT "1.00"
#define KVZDT_RELEASE_TEXT "1.00.0001.KVZDTR"

#define KVZDT_COPYRIGHT_TEXT "Copyright (c) 2026 The kvzdtmod developers"
