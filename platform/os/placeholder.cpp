// filled by the utilities
