// SPDX-License-Identifier: MIT
// The intro's score, its thirteen strings as the data stream carries them: for the tests
// that play it without the stream.
#pragma once

namespace intro::test {

inline const char* const music_score[] = {
    "MBmlt255l32o4o1Ao4Eo2A>Eo1Ao4Eo0N0N0>Ao4Eo2A>Eo1A<N0o2Ao0N0",
    ">Ao4Eo2A>Eo1Ao4Eo2Ao0N0>Ao5Eo2A>Eo1A<N0N0N0>Ao4Eo2A>E",
    "o1A<N0N0N0>Ao5Eo2A>Eo1A<N0o2Ao0N0>Ao4Eo2A>Eo1Ao4Eo0N0N0",
    ">Ao4Co2A>Eo1Ao4Co2Ao0N0o2Co4G<CG<Co0N0N0N0o2Co4G<CG",
    "<Co0N0o3Co0N0o2Co0N0o3CG<Co0N0N0N0o2Co4E<CG<Co0N0o3Co0N0",
    "o2Co4E<CG<Co0N0N0N0o2Co4C<CG<Co0N0o3Co0N0o2Co4C<CG",
    "<Co0N0N0N0o2Co0N0o3CG<Co0N0o3Co0N0o2Do4F<DA<Do0N0N0N0",
    "o2Do4F<DA<Do0N0o3Do0N0o2Do4F<DA<Do0N0N0N0o2Do0N0o3DA",
    "<Do0N0o3Do0N0o2Do4F<DA<Do0N0N0N0o2Do0N0o3DA<Do0N0o3Do0N0",
    "o2Do4F<DA<Do0N0N0N0o2Do4F<DA<Do0N0o3Do0N0>Fo4Fo2FF",
    "<F<N0N0N0>Fo4Fo2FF<F<N0o2Fo0N0>Fo4Fo2FF<F<N0N0N0",
    ">Fo4Fo2FF<F<N0o2Fo0N0>Eo4Eo2EE<E<N0N0N0>Eo4Eo2EE",
    "<E<N0o2Eo0N0>Eo4Eo2EE<E<N0N0N0>Eo4Eo2EE<E<N0o2Eo0N0",
};

}  // namespace intro::test
