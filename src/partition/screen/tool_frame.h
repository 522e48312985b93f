// The partition tool's screen: the frame, the title and the information line around the work
// area that the tool and the other tools draw in.
#pragma once

// The frame, the title and the information line; withGeometry adds the working drive's.
void DrawToolScreen(int withGeometry);
// The message line of the tool's work area, and the work area itself, cleared.
void ClearWorkArea();
