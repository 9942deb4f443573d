#!/usr/bin/env node
// Seeds and reads a song table through the AWS SDK for JavaScript, an independent DynamoDB client.
//
//   node dynamo.js create --endpoint URL --table NAME
//   node dynamo.js put    --endpoint URL --table NAME --items FILE [--link-base URL]
//   node dynamo.js get    --endpoint URL --table NAME --id ID
//   node dynamo.js scan   --endpoint URL --table NAME [--repeat N]
//
// Items are given and printed in DynamoDB's attribute-value JSON ({"id": {"S": "1"}, ...}). With
// --link-base, each item's MidiFileLink (a file name) is prefixed with that address. "get" prints the
// item (or null); "scan" reads every page N times and prints {"items": count, "ids": [...] in scan
// order, "milliseconds": [...] one per scan}.
// Meant for local servers: the credentials are placeholders, which such a server accepts.

'use strict'

const fs = require('fs')
const {
  DynamoDBClient, CreateTableCommand, BatchWriteItemCommand, GetItemCommand, ScanCommand,
} = require('@aws-sdk/client-dynamodb')

function option(name) {
  const at = process.argv.indexOf('--' + name)
  return at >= 0 && at + 1 < process.argv.length ? process.argv[at + 1] : undefined
}

function required(name) {
  const value = option(name)
  if (value === undefined) throw new Error('missing --' + name)
  return value
}

function client() {
  return new DynamoDBClient({
    endpoint: required('endpoint'),
    region: 'us-east-1',
    credentials: { accessKeyId: 'LOCALPEER', secretAccessKey: 'local-peer-placeholder' },
    maxAttempts: 1,
  })
}

async function create(db, table) {
  await db.send(new CreateTableCommand({
    TableName: table,
    AttributeDefinitions: [{ AttributeName: 'id', AttributeType: 'S' }],
    KeySchema: [{ AttributeName: 'id', KeyType: 'HASH' }],
    BillingMode: 'PAY_PER_REQUEST',
  }))
}

async function put(db, table) {
  const items = JSON.parse(fs.readFileSync(required('items'), 'utf8'))
  if (!Array.isArray(items)) throw new Error('the items file must hold a list of items')
  const linkBase = option('link-base')
  if (linkBase !== undefined) {
    for (const item of items) {
      if (item.MidiFileLink && item.MidiFileLink.S !== undefined) item.MidiFileLink.S = linkBase + item.MidiFileLink.S
    }
  }
  for (let start = 0; start < items.length; start += 25) {
    let requests = { [table]: items.slice(start, start + 25).map((Item) => ({ PutRequest: { Item } })) }
    for (let round = 0; round < 10 && Object.keys(requests).length > 0; round++) {
      const answer = await db.send(new BatchWriteItemCommand({ RequestItems: requests }))
      requests = answer.UnprocessedItems || {}
    }
    if (Object.keys(requests).length > 0) throw new Error('the server kept items unprocessed')
  }
}

async function get(db, table) {
  const answer = await db.send(new GetItemCommand({ TableName: table, Key: { id: { S: required('id') } } }))
  process.stdout.write(JSON.stringify(answer.Item || null) + '\n')
}

async function scan(db, table) {
  const repeat = Number(option('repeat') || 1)
  const milliseconds = []
  let ids = []
  for (let round = 0; round < repeat; round++) {
    const began = process.hrtime.bigint()
    let startKey
    ids = []
    do {
      const page = await db.send(new ScanCommand({ TableName: table, ExclusiveStartKey: startKey }))
      for (const item of page.Items) ids.push(item.id ? item.id.S : null)
      startKey = page.LastEvaluatedKey
    } while (startKey)
    milliseconds.push(Number(process.hrtime.bigint() - began) / 1e6)
  }
  process.stdout.write(JSON.stringify({ items: ids.length, ids, milliseconds }) + '\n')
}

const commands = { create, put, get, scan }

async function main() {
  const command = commands[process.argv[2]]
  if (!command) throw new Error('usage: dynamo.js create|put|get|scan --endpoint URL --table NAME ...')
  const db = client()
  await command(db, required('table'))
  db.destroy()
}

main().catch((error) => {
  process.stderr.write('dynamo.js: ' + (error.message || error) + '\n')
  process.exit(1)
})
