// The translation unit that builds the GUI tier's precompiled header (see ferrox_use_gui_pch).
