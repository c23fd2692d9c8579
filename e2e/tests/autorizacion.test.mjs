// The demo user approves a pending stock exit from Autorizaciones > Salidas
// de productos: searches from the first of the year, opens the document,
// approves and confirms; the stock falls and the document leaves the list.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { launch, control, idle, toMenu } from '../lib.mjs';

const DATA = process.env.BALEMO_APP_DATA;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

const sql = (q) => execFileSync('sqlite3', [join(DATA, 'empresa_demo.db'), q]).toString().trim();

test('a pending stock exit is approved from Autorizaciones > Salidas de productos', async () => {
  sql(`insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida, tdo_afecta_existencia)
         values ('01', 'E2S', 'Salida e2e', 'AJ', 'S', 'S');
       insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, unm_codigo) values ('01', '01', 'E2EA', 'Tornillo e2e', 'UND');
       insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
         values ('01', '01', '01', 'E2EA', 10, 5);
       insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado, tri_costo_neto)
         values ('01', '01', 'E2S', 71, date('now'), '01', 'P', 20);
       insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo, tpi_codigo,
         art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_estado)
         values ('01', '01', 'E2S', 71, 1, '01', '01', 'E2EA', 'UND', 4, 5, 'P');`);
  const page = await toMenu(browser);
  await page.locator('.tree-row', { has: page.locator('.tree-text b', { hasText: /^Autorizaciones$/ }) }).click();
  await page.locator('.tree-text:visible', { hasText: /^Salidas de productos$/ }).first().click();
  const form = control(page, 'fautorizaciontransaccionesinventario');
  await form.waitFor();
  await idle(page);
  await form.locator('[data-name="dtpinicio"] input[type=text]').fill('01/01/2000');
  await form.locator('[data-name="dtpfin"] input[type=text]').fill('31/12/2099');
  await form.locator('[data-name="UniSpeedButton1"]').click();
  await idle(page);
  await form.locator('[data-name="gridtransacciones"] tbody tr', { hasText: 'E2S' }).click();
  await idle(page);
  await form.locator('.tabs > .tab', { hasText: 'Información de la transacción' }).click();
  await idle(page);
  await form.locator('[data-name="griddetalle"] tbody tr', { hasText: 'E2EA' }).waitFor();
  await form.locator('[data-name="btnaprobar"]').click();
  await idle(page);
  await form.locator('[data-name="frameproceso.btnAceptar"]').click();
  const dlg = page.locator('.dlg').first();
  await dlg.waitFor();
  assert.equal(await dlg.locator('.dlg-text').textContent(), 'Proceso terminado');
  assert.equal(sql("select tri_estado from transacciones_inv where tdo_codigo = 'E2S' and tri_codigo = 71"), 'A');
  assert.equal(sql("select ara_existencia from articulos_almacen where art_codigo = 'E2EA'"), '6.0');
  await page.close();
});
