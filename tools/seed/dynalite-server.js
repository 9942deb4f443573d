#!/usr/bin/env node
// Runs a local DynamoDB-protocol server (dynalite, in memory) on the loopback interface only.
//
//   node dynalite-server.js [--port N] [--parent-pid PID] [--max-seconds S]
//
// Port 0 (the default) takes a free port. The first line on standard output is "LISTENING <port>".
// The server stops by itself once process PID is gone (the test or script that started it), on SIGTERM
// or SIGINT, and after --max-seconds (default one hour) in any case.

'use strict'

const dynalite = require('dynalite')

function option(name, fallback) {
  const at = process.argv.indexOf('--' + name)
  return at >= 0 && at + 1 < process.argv.length ? Number(process.argv[at + 1]) : fallback
}

const port = option('port', 0)
const parentPid = option('parent-pid', 0)
const maxSeconds = option('max-seconds', 3600)

const server = dynalite({ createTableMs: 0, deleteTableMs: 0, updateTableMs: 0 })

function stop() {
  server.close(() => process.exit(0))
  setTimeout(() => process.exit(0), 2000).unref()
}

server.listen(port, '127.0.0.1', () => {
  process.stdout.write('LISTENING ' + server.address().port + '\n')
})

process.on('SIGTERM', stop)
process.on('SIGINT', stop)
if (parentPid > 0) {
  setInterval(() => {
    try {
      process.kill(parentPid, 0)
    } catch (error) {
      stop()
    }
  }, 500).unref()
}
setTimeout(stop, maxSeconds * 1000).unref()
