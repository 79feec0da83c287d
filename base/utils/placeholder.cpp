// filled by the units
