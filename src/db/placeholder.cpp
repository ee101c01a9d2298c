// The engine layer lands here.
