// The SDL window that shows the machine (built up by the window frontend).
