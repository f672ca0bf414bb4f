SELECT * FROM t WHERE a = :a AND b = ':no' -- :c
 AND c::text = :C