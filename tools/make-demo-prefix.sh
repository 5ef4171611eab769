#!/usr/bin/env bash
# Makes a small Wine prefix in which a Korvix v18 host is installed, for trying the tool without
# a real host: usage: make-demo-prefix.sh DIR. It holds what the tool reads of a real prefix: the
# 64-bit system.reg with the host's 32-bit registry entries, the C: drive link, and the host's
# Halverd.ini as the host leaves it (its own sections and comments around the tool's five).
# An existing Halverd.ini is kept, so edits made in the tool survive the next run.
set -euo pipefail
dir=${1:?usage: $0 DIR}
mkdir -p "$dir/dosdevices" "$dir/drive_c/windows" \
         "$dir/drive_c/users/Public/Documents/Halverd/Korvix v18"
ln -sfn ../drive_c "$dir/dosdevices/c:"

cat >"$dir/system.reg" <<'EOF'
WINE REGISTRY Version 2
;; All keys relative to \\Machine

#arch=win64

[Software\\Microsoft\\Windows NT\\CurrentVersion] 1765584000
#time=1dc6b5e2a7c4f10
"CurrentBuild"="19045"
"CurrentVersion"="6.3"
"ProductName"="Microsoft Windows 10"
"SystemRoot"="C:\\windows"

[Software\\Wow6432Node\\Halverd] 1765584000
#time=1dc6b5e2a7c4f10
"CurrentVersion"="v18"

[Software\\Wow6432Node\\Halverd\\v18] 1765584000
#time=1dc6b5e2a7c4f10
"InstallDir"="C:\\Program Files (x86)\\Halverd\\Korvix v18"
"KorvixUserPath"="C:\\users\\Public\\Documents\\Halverd\\Korvix v18"
"Version"=dword:00120000

EOF

ini="$dir/drive_c/users/Public/Documents/Halverd/Korvix v18/Halverd.ini"
if [ -e "$ini" ]; then
    exit 0
fi
# The host writes its file with CR LF line ends.
sed 's/$/\r/' >"$ini" <<'EOF'
; Halverd.ini - user settings of Korvix v18
; Written by Korvix. Colours and start-up values: use the Korvix Configuration Tool.

[Paths]
DataDir=C:\users\Public\Documents\Halverd\Korvix v18\Data
PostDir=C:\users\Public\Documents\Halverd\Korvix v18\Post
ToolLibrary = C:\users\Public\Documents\Halverd\Korvix v18\Tools\Default.ktl

[Recent Files]
File1=C:\users\Public\Documents\Halverd\Korvix v18\Parts\bracket-2.kvx
File2=C:\users\Public\Documents\Halverd\Korvix v18\Parts\flange.kvx

[ColorTable]
; entry = red green blue
0Color=0 0 0
1Color=16 32 72
2Color=0 128 0
3Color=0 128 128
4Color=128 0 0
5Color=128 0 128
6Color=128 96 0
7Color=192 192 192
8Color=128 128 128
9Color=64 128 255
10Color=64 224 64
11Color=96 224 224
12Color=255 64 64
13Color=255 96 255
14Color=255 224 64
15Color=255 255 255

[ColorTableIndex]
0Color=15
1Color=14
2Color=12
3Color=10
4Color=11
5Color=9
6Color=13
7Color=7
8Color=8
9Color=6
10Color=3
11Color=2
12Color=4
13Color=5
14Color=1
15Color=0

[Defaults]
username=Demo User
company=Demo Machining Ltd.
Elements=10000
Numsteps=500
MenuSide=Left
SwapMidRightMouse=0
TimeMemory=0
ArtificialMemoryLimit=0
ForegroundColor=14
BackgroundColor=1

[Gui]
FixedFace=212 208 200
FixedShadow=128 128 128
Black=0 0 0
Gray=160 160 160
SelectedPanelItemText=0 0 255

[Setup]
Font=MS Sans Serif
FontSize=9
FontWeight=3

; Post-processor choices are kept per machine.
[Post]
Machine=Mill 3-Axis (Fanuc)
Units=mm
SafeHeight = 25.0

[Window]
Left=40
Top=30
Width=1280
Height=900
Maximized=0
EOF
