// SPDX-License-Identifier: MIT
int kept();
