#!/usr/bin/env sh
# The fuzz targets, one name a line (each fuzz/targets/NAME.cpp, its sources in run.sh).
echo dgx_container
echo csv
echo envline
echo icc
echo regs
echo tone
echo lut
echo fnx
echo twain
echo eps
echo psx
echo calib
echo amt
echo striprunner
echo fontlist
