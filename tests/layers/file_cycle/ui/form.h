// The form of the file cycle.
#pragma once
