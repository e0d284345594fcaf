/*
 * Holds the item and class tables and moves items between the shared bag, which stacks by count,
 * and the four slots each unit carries. An item id leads through GetItem to a record whose flags,
 * prices, bonuses and class mask decide sorting, labels, comparisons and who may use it. Adding an
 * item sorts g_sharedBag first, because the insertion scan needs the empty entries at the end. The
 * drawing routines share one text pen: a caller places it, and the pieces that follow continue
 * from wherever the last one ended.
 */
#include "campaign/items.h"

#include <cstring>

#include "campaign/messages.h"
#include "platform/text.h"

// The row position is the item id, so a row inserted in the middle would shift the id of each item
// after it. In the class mask bit n stands for class n: 0x4003 has bits 0, 1 and 14 set and admits
// those three classes. A mask of 0 admits no class. Several rows share a name and differ in their
// numbers, so a name does not identify an item.
const ItemRecord g_itemTable[ITEM_COUNT] = {
    // name, price, attack near / far, magic near / far, flags, classes
    {"\xB8\xC7\xBC\xD5", 0, 0, 0, 0, 0, 0x10, 0x0},  // 0 맨손
    {"\xBE\xE0\xC3\xCA", 200, 10, 0, 0, 0, 0x9, CLASS_MASK_ANYONE},  // 1 약초
    {"\xC8\xAF\xBE\xE0", 1000, 0, 0, 0, 0, 0x8, CLASS_MASK_ANYONE},  // 2 환약
    {"\xBF\xE4\xC1\xA4\xC0\xC7\xB4\xAB\xB9\xB0", 800, 16, 0, 0, 0, 0x8, CLASS_MASK_ANYONE},  // 3 요정의눈물
    {"\xBD\xC5\xBA\xF1\xC7\xD1\xBE\xBE\xBE\xD1", 600, 22, 0, 0, 0, 0x9, CLASS_MASK_ANYONE},  // 4 신비한씨앗
    {"\xC0\xA7\xBD\xBA\xC5\xB0", 2000, 0, 0, 20, 20, 0x88, CLASS_MASK_ANYONE},  // 5 위스키
    {"\xBF\xA1\xB8\xAF\xBC\xAD", 12000, 0, 0, 999, 0, 0x88, CLASS_MASK_ANYONE},  // 6 에릭서
    {"\xB8\xD3\xBD\xAC\xB7\xEB", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 7 머쉬룸
    {"\xBE\xC6\xB9\xC4\xB7\xBF", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 8 아뮬렛
    {"\xC7\xE0\xBF\xEE\xC0\xC7\xB1\xB8\xB5\xCE", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 9 행운의구두
    {"\xC1\xF6\xBD\xC4\xC0\xC7\xBC\xAD", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 10 지식의서
    {"\xC8\xFB\xC0\xC7\xBF\xAD\xB8\xC5", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 11 힘의열매
    {"\xBC\xF6\xC8\xA3\xBC\xAE", 16000, 0, 0, 0, 0, 0x200, CLASS_MASK_ANYONE},  // 12 수호석
    {"\xB9\xDF\xC5\xE9", 400, 12, 0, 0, 0, 0x11, 0x0},  // 13 발톱
    {"\xB4\xEB\xB0\xC5", 200, 6, 0, 0, 0, 0x1, 0x4003},  // 14 대거
    {"\xBC\xF4\xBC\xD2\xB5\xE5", 400, 10, 0, 0, 0, 0x1, 0x4003},  // 15 숏소드
    {"\xB7\xD5\xBC\xD2\xB5\xE5", 800, 14, 0, 0, 0, 0x1, 0x4003},  // 16 롱소드
    {"\xBA\xEA\xB7\xCE\xB5\xE5\xBC\xD2\xB5\xE5", 1400, 18, 0, 0, 0, 0x1, 0x4003},  // 17 브로드소드
    {"\xB9\xD9\xBD\xBA\xC5\xB8\xB5\xE5\xBC\xD2\xB5\xE5", 2200, 22, 0, 0, 0, 0x1, 0x4003},  // 18 바스타드소드
    {"\xB7\xA3\xBD\xBA", 600, 14, 14, 0, 0, 0x13, 0x0},  // 19 랜스
    {"\xC7\xEC\xBA\xF1\xB7\xA3\xBD\xBA", 800, 14, 12, 0, 0, 0x3, 0x10000},  // 20 헤비랜스
    {"\xBD\xC7\xB9\xF6\xB7\xA3\xBD\xBA", 1800, 18, 16, 0, 0, 0x3, 0x10000},  // 21 실버랜스
    {"\xC8\xA6\xB8\xAE\xB7\xA3\xBD\xBA", 3000, 22, 20, 8, 8, 0x3, 0x10000},  // 22 홀리랜스
    {"\xBD\xBA\xC7\xC7\xBE\xEE", 500, 10, 10, 0, 0, 0x3, 0x40},  // 23 스피어
    {"\xB7\xD5\xBD\xBA\xC7\xC7\xBE\xEE", 1200, 14, 14, 0, 0, 0x3, 0x40},  // 24 롱스피어
    {"\xBC\xF4\xBA\xB8\xBF\xEC", 400, 0, 10, 0, 0, 0x6, 0x2000},  // 25 숏보우
    {"\xB7\xD5\xBA\xB8\xBF\xEC", 900, 0, 14, 0, 0, 0x6, 0x2000},  // 26 롱보우
    {"\xC5\xA9\xB7\xCE\xBD\xBA\xBA\xB8\xBF\xEC", 1600, 0, 18, 0, 0, 0x6, 0x2000},  // 27 크로스보우
    {"\xB8\xAE\xC7\xC7\xC5\xCD", 2600, 0, 22, 0, 0, 0x6, 0x2000},  // 28 리피터
    {"\xC6\xC4\xC0\xCC\xBE\xEE\xB7\xCE\xB5\xE5", 600, 0, 0, 10, 10, 0x3, 0x8030},  // 29 파이어로드
    {"\xBE\xC6\xC0\xCC\xBD\xBA\xB7\xCE\xB5\xE5", 1400, 0, 0, 14, 14, 0x3, 0x8030},  // 30 아이스로드
    {"\xBD\xE3\xB4\xF5\xB7\xCE\xB5\xE5", 2400, 0, 0, 18, 18, 0x3, 0x8030},  // 31 썬더로드
    {"\xBF\xE4\xB5\xB5", 600, 12, 0, 0, 0, 0x1, 0x800},  // 32 요도
    {"\xC4\xAB\xC5\xB8\xB3\xAA", 1500, 18, 0, 0, 0, 0x1, 0x800},  // 33 카타나
    {"\xC0\xCC\xC4\xA1\xB8\xF3\xC1\xF6", 2800, 24, 0, 0, 0, 0x41, 0x800},  // 34 이치몬지
    {"\xB9\xD9\xB1\xD7\xB3\xAA\xB1\xD7", 500, 10, 0, 0, 0, 0x1, 0x1000},  // 35 바그나그
    {"\xBE\xC6\xC0\xCC\xBE\xF0\xC5\xAC\xB7\xCE", 1300, 16, 0, 0, 0, 0x1, 0x1000},  // 36 아이언클로
    {"\xB9\xAB\xC8\xF1\xC0\xC7\xB1\xB8\xB5\xCE", 400, 8, 0, 6, 6, 0x1, 0x100},  // 37 무희의구두
    {"\xC7\xCF\xC0\xCC\xC8\xFA", 1200, 12, 0, 10, 10, 0x1, 0x300},  // 38 하이힐
    {"\xBF\xA9\xBF\xD5\xB4\xD4\xC0\xC7\xB1\xB8\xB5\xCE", 2400, 18, 0, 14, 14, 0x1, 0x300},  // 39 여왕님의구두
    {"\xB8\xAE\xBD\xBA\xC6\xAE\xB9\xEA\xB5\xE5", 300, 6, 0, 6, 0, 0x1, 0xC},  // 40 리스트밴드
    {"\xC6\xC4\xBF\xF6\xB9\xEA\xB5\xE5", 1000, 12, 0, 8, 0, 0x1, 0xC},  // 41 파워밴드
    {"\xC4\xFC\xB9\xEA\xB5\xE5", 1800, 14, 0, 12, 0, 0x1, 0xC},  // 42 퀵밴드
    {"\xB6\xF3\xA1\xA4\xC7\xC3\xB7\xB9\xBE\xEE", 3200, 0, 0, 0, 32, 0x1022, 0x200},  // 43 라·플레어
    {"\xB1\xC3\xB1\xD7\xB4\xD2", 3200, 0, 0, 0, 32, 0x2022, 0x200},  // 44 궁그닐
    {"\xBB\xFE\xC0\xCE\xB7\xCE\xB5\xE5", 3600, 0, 0, 26, 26, 0x43, 0x20},  // 45 샤인로드
    {"\xB0\xAB \xBD\xBD\xB7\xB9\xC0\xCC\xBE\xEE", 0, 32, 0, 0, 0, 0x41, 0x3},  // 46 갓 슬레이어
    {"\xC4\xAB\xC0\xCC\xC1\xAE\xB3\xCA\xC5\xAC", 2600, 24, 0, 0, 0, 0x41, 0x4002},  // 47 카이져너클
    {"\xBA\xF1\xBD\xBA\xC6\xAE\xBD\xBA\xC7\xC7\xBE\xEE", 3200, 24, 24, 0, 0, 0x103, 0xC0},  // 48 비스트스피어
    {"\xB9\xAB\xB6\xF3\xB8\xB6\xBB\xE7", 3800, 30, 0, 0, 0, 0x41, 0x800},  // 49 무라마사
    {"\xC1\xAE\xBD\xBA\xC6\xBC\xBD\xBA", 4000, 28, 24, 12, 12, 0x3, 0x10000},  // 50 져스티스
    {"\xBA\xCE\xB8\xAE", 700, 12, 0, 0, 0, 0x1, 0x400},  // 51 부리
    {"\xB9\xDF\xC5\xE9", 800, 16, 0, 0, 0, 0x11, 0x0},  // 52 발톱
    {"\xB9\xDF\xC5\xE9", 1200, 20, 0, 0, 0, 0x11, 0x0},  // 53 발톱
    {"\xB4\xEB\xC6\xF7", 1600, 0, 20, 0, 0, 0x16, 0x0},  // 54 대포
    {"\xC3\xB6\xB9\xB0\xB0\xA5\xC4\xFB", 900, 14, 0, 0, 0, 0x1, 0x1000},  // 55 철물갈퀴
    {"\xB8\xB6\xB3\xAA\xB3\xAD\xC0\xC7\xC1\xF6\xC6\xCE\xC0\xCC", 3200, 0, 0, 24, 26, 0x103, 0x30},  // 56 마나난의지팡이
    {"\xBF\xC0\xB8\xAE\xB9\xDF", 1800, 18, 0, 0, 0, 0x1, 0x400},  // 57 오리발
    {"\xBF\xE4\xC1\xA4\xBF\xD5\xC0\xC7\xB0\xCB", 3200, 24, 0, 0, 0, 0x101, 0xC},  // 58 요정왕의검
    {"\xBF\xC0\xBA\xA3\xB7\xD0\xC0\xC7\xB0\xCB", 3200, 32, 0, 32, 0, 0x41, 0x8},  // 59 오베론의검
    {"\xB1\xD7\xB7\xB9\xC0\xCC\xC6\xAE\xBD\xBA\xC7\xC7\xBE\xEE", 2400, 20, 20, 0, 0, 0x3, 0xC0},  // 60 그레이트스피어
    {"\xBD\xBA\xC6\xE4\xBC\xC8\xBD\xBA\xC7\xC7\xBE\xEE", 3600, 26, 26, 0, 0, 0x43, 0x80},  // 61 스페셜스피어
    {"\xB8\xD3\xBD\xBD\xBE\xEE\xC5\xC3", 3000, 28, 0, 0, 0, 0x41, 0x4000},  // 62 머슬어택
    {"\xB9\xCC\xB7\xAF\xBC\xCE\xC0\xCC\xB5\xE5", 3000, 20, 0, 20, 0, 0x1, 0x8},  // 63 미러셰이드
    {"\xBE\xCB\xC5\xD7\xB9\xCC\xBD\xBA\xC0\xC7\xC8\xB0", 4000, 0, 28, 0, 0, 0x46, 0x2000},  // 64 알테미스의활
    {"\xC5\xAC\xB7\xB9\xC0\xCC\xB8\xF0\xBE\xEE", 3200, 32, 0, 0, 0, 0x101, 0x3},  // 65 클레이모어
    {"\xB1\xD7\xB7\xB9\xC0\xCC\xBA\xEA\xBC\xD2\xB5\xE5", 4400, 36, 0, 0, 0, 0x41, 0x4002},  // 66 그레이브소드
    {"\xBF\xEB\xB3\xAF\xB0\xB3\xBF\xCA", 4000, 0, 0, 30, 30, 0x43, 0x8000},  // 67 용날개옷
    {"\xB5\xE5\xB7\xA1\xB0\xEF\xBA\xA3\xC0\xCE", 4800, 30, 28, 16, 16, 0x43, 0x10000},  // 68 드래곤베인
    {"\xB9\xB0\xB0\xA5\xC4\xFB", 600, 14, 0, 0, 0, 0x11, 0x0},  // 69 물갈퀴
    {"\xB4\xEB\xC6\xF7", 2000, 0, 24, 0, 0, 0x16, 0x0},  // 70 대포
    {"\xB4\xEB\xC6\xF7", 2800, 0, 30, 0, 0, 0x16, 0x0},  // 71 대포
    {"\xC3\xB6\xB1\xC7", 1600, 22, 0, 0, 0, 0x11, 0x0},  // 72 철권
    {"\xB4\xD1\xC0\xDA\xB5\xB5", 2000, 24, 0, 0, 0, 0x1, 0x0},  // 73 닌자도
    {"\xB0\xD4\xC0\xCC\xBB\xFE", 3000, 20, 0, 0, 0, 0x1, 0x0},  // 74 게이샤
    {"\xBE\xC6\xB7\xE6\xC6\xF7", 3200, 0, 30, 0, 0, 0x16, 0x0},  // 75 아룡포
    {"\xBB\xC0", 400, 12, 0, 0, 0, 0x11, 0x0},  // 76 뼈
    {"\xB9\xDF\xC5\xE9", 1600, 22, 0, 0, 0, 0x11, 0x0},  // 77 발톱
    {"\xBF\xE4\xC1\xA4\xC0\xC7\xC8\xA5", 2000, 0, 0, 20, 20, 0x13, 0x0},  // 78 요정의혼
    {"\xC0\xF0\xBA\xA7\xB8\xB0", 1800, 18, 18, 0, 0, 0x3, 0x0},  // 79 쟈벨린
    {"\xC6\xFA\xBE\xD7\xBD\xBA", 2400, 26, 0, 0, 0, 0x1, 0x0},  // 80 폴액스
    {"\xC0\xAF\xBC\xBA\xC8\xA3mk\xA5\xB1", 3600, 0, 32, 0, 0, 0x16, 0x0},  // 81 유성호mkⅡ
    {"\xBD\xBA\xC7\xC7\xBE\xEE", 1000, 16, 16, 0, 0, 0x13, 0x0},  // 82 스피어
    {"\xC8\xB8\xC1\xDF\xC0\xFC\xB5\xEE", 1200, 0, 0, 18, 18, 0x13, 0x0},  // 83 회중전등
    {"\xB9\xDF\xC5\xE9", 2400, 28, 0, 0, 0, 0x11, 0x0},  // 84 발톱
    {"\xC6\xAE\xB6\xF3\xC0\xCC\xB4\xF8\xC6\xAE", 3000, 28, 24, 0, 0, 0x3, 0x0},  // 85 트라이던트
    {"\xB9\xE8\xB3\xB6", 800, 10, 0, 0, 0, 0x11, 0x0},  // 86 배낭
    {"\xB8\xB6\xB9\xFD\xC0\xC7\xBA\xF8\xC0\xDA\xB7\xE7", 2400, 0, 0, 24, 24, 0x13, 0x0},  // 87 마법의빗자루
    {"\xB9\xDF\xC5\xE9", 3200, 32, 0, 0, 0, 0x11, 0x0},  // 88 발톱
    {"\xB9\xE9\xC0\xBA\xC0\xC7\xB3\xAF\xB0\xB3", 4000, 0, 30, 30, 30, 0x17, 0x0},  // 89 백은의날개
    {"\xB0\xAB \xBD\xBD\xB7\xB9\xC0\xCC\xBE\xEE", 0, 38, 38, 0, 0, 0x7, 0x0},  // 90 갓 슬레이어
    {"\xC7\xF4", 1400, 20, 0, 0, 0, 0x13, 0x0},  // 91 혀
};

// An entry with itemId 0 is empty. AddItemToUnit keeps one stack per item, and GetBagCount relies
// on that by reading the first match alone.
BagEntry g_sharedBag[BAG_SIZE];

// IsAdvancedClass treats each class id missing from this list as advanced, so a new base class has
// to be entered here.
const int32_t g_baseClasses[BASE_CLASS_COUNT] = {0, 2, 4, 6, 8};

// Same order as the fields in Bonus: DrawItemComparison uses one index for both the label and the
// number.
const char* const g_weaponStatLabels[4] = {
    "\xC1\xF7\xC1\xA2\xC5\xB8\xB0\xDD",  // 직접타격
    "\xB0\xA3\xC1\xA2\xC5\xB8\xB0\xDD",  // 간접타격
    "\xC1\xF7\xC1\xA2\xC8\xBF\xB0\xFA",  // 직접효과
    "\xB0\xA3\xC1\xA2\xC8\xBF\xB0\xFA",  // 간접효과
};

// Indexed by class id. The empty names at 44, 48 and 50 keep the later rows at their ids, and some
// names occur twice, so a class cannot be looked up by its name.
const char* const g_classNames[CLASS_COUNT] = {
    "\xB5\xB5\xB8\xC1\xC0\xDA",                  // 0 도망자
    "\xB7\xB9\xC1\xF6\xBD\xBA\xC5\xC1\xBD\xBA",  // 1 레지스탕스
    "\xC7\xC8\xBD\xC3",                          // 2 픽시
    "\xC6\xE4\xBE\xEE\xB8\xAE",                  // 3 페어리
    "\xB8\xB6\xB9\xFD\xBB\xE7",                  // 4 마법사
    "\xBC\xBC\xC0\xCC\xB9\xF6",                  // 5 세이버
    "\xBE\xC6\xC0\xCC",                          // 6 아이
    "\xC1\xB6\xB7\xC3\xBB\xE7",                  // 7 조련사
    "\xB4\xED\xBC\xAD",                          // 8 댄서
    "\xBC\xAD\xC5\xA5\xB9\xF6\xBD\xBA",          // 9 서큐버스
    "\xB4\xF6",                                  // 10 덕
    "\xBB\xE7\xB9\xAB\xB6\xF3\xC0\xCC",          // 11 사무라이
    "\xB8\xF0\xBF\xC3\xB8\xC7",                  // 12 모올맨
    "\xBE\xC6\xC3\xC4",                          // 13 아쳐
    "\xBC\xD6\xC1\xAE",                          // 14 솔져
    "\xBC\xB1\xC0\xCE",                          // 15 선인
    "\xC6\xC8\xB6\xF3\xB5\xF2",                  // 16 팔라딘
    "\xB0\xA1\xC0\xE7\xC0\xCE\xB0\xA3",          // 17 가재인간
    "\xC0\xCE\xBE\xEE",                          // 18 인어
    "\xB1\xD7\xB8\xB2\xC0\xDA\xC0\xCE\xB0\xA3",  // 19 그림자인간
    "\xB4\xD1\xC0\xDA",                          // 20 닌자
    "\xBB\xEA\xB0\xED\xBE\xE7\xC0\xCC",          // 21 산고양이
    "\xB8\xB8\xB5\xE5\xB7\xB9\xC0\xCC\xC5\xA9",  // 22 만드레이크
    "\xC1\xBB\xBA\xF1",                          // 23 좀비
    "\xC6\xF7\xC4\xDA\xC6\xF7\xC4\xDA",          // 24 포코포코
    "\xBE\xEE\xC0\xCE",                          // 25 어인
    "\xC0\xCF\xB9\xDD\xBA\xB4",                  // 26 일반병
    "\xBA\xF1\xC7\xE0\xBA\xB4",                  // 27 비행병
    "\xB4\xEB\xC6\xF7\xBA\xB4",                  // 28 대포병
    "\xC0\xFC\xC2\xF7\xBA\xB4",                  // 29 전차병
    "\xB0\xB3\xB1\xB8\xB8\xAE\xBA\xB4",          // 30 개구리병
    "\xBD\xC3\xB1\xD7\xB8\xB6",                  // 31 시그마
    "\xC1\xA4\xB7\xC9",                          // 32 정령
    "\xC3\xB6\xC0\xCE",                          // 33 철인
    "\xB8\xDE\xC4\xAB\xB4\xD0",                  // 34 메카닉
    "\xB8\xDE\xC4\xAB\xB4\xD0",                  // 35 메카닉
    "\xC3\xA2\xBE\xB2\xB4\xC2\xBB\xE7\xB6\xF7",  // 36 창쓰는사람
    "\xB1\xAB\xB7\xC2\xC0\xC7\xB3\xB2\xC0\xDA",  // 37 괴력의남자
    "\xB1\xAB\xB9\xB0\xB0\xB3\xB1\xB8\xB8\xAE",  // 38 괴물개구리
    "\xBE\xCF\xC8\xE6\xBB\xE7\xC1\xA6",          // 39 암흑사제
    "\xB8\xF0\xBD\xC3\xC1\xB6\xB0\xB3",          // 40 모시조개
    "\xB5\xA5\xBA\xF4\xBF\xA1\xB1\xD7",          // 41 데빌에그
    "\xC6\xC4\xB1\xAB\xBD\xC5",                  // 42 파괴신
    "\xB8\xC5\xB5\xE5\xB4\xDA\xC5\xCD",          // 43 매드닥터
    "",                                          // 44
    "\xB0\xF8\xC7\xD0\xB9\xDA\xBB\xE7",          // 45 공학박사
    "\xC3\xA2\xBE\xB2\xB4\xC2\xBB\xE7\xB6\xF7",  // 46 창쓰는사람
    "\xB1\xAB\xB7\xC2\xC0\xC7\xB3\xB2\xC0\xDA",  // 47 괴력의남자
    "",                                          // 48
    "\xC3\xD1\xBB\xE7",                          // 49 총사
    "",                                          // 50
};

namespace {

// What an id outside the table stands for.
constexpr ItemRecord kNoItem = {"", 0, 0, 0, 0, 0, ITEM_NO_DROP, 0};

// Message number of item 0; the descriptions follow in id order up to the gap below.
constexpr int DESCRIPTION_MESSAGE_BASE = 0x141;
// Item 61 is message 0x17E, the last before the gap, and item 62 is message 0x1A6.
constexpr int DESCRIPTION_GAP_FROM = 62;  // ids from here skip block bytes 0x7F..0xA5
constexpr int DESCRIPTION_GAP = 39;

// "누구라도 쓸 수 있습니다．" (anyone can use it)
constexpr char TEXT_ANYONE[] =
    "\xB4\xA9\xB1\xB8\xB6\xF3\xB5\xB5 \xBE\xB5 \xBC\xF6 \xC0\xD6\xBD\xC0\xB4\xCF\xB4\xD9\xA3\xAE";
// "쓸 수 있는 클래스는 " (the classes that can use it are)
constexpr char TEXT_CLASSES[] = "\xBE\xB5 \xBC\xF6 \xC0\xD6\xB4\xC2 \xC5\xAC\xB7\xA1\xBD\xBA\xB4\xC2 ";
constexpr char TEXT_COMMA[] = "\xA3\xAC";                           // ，
constexpr char TEXT_CLASSES_END[] = " \xC0\xD4\xB4\xCF\xB4\xD9\xA3\xAE";  // " 입니다．"
constexpr char TEXT_SAME[] = "\xA3\xAD";                            // －
constexpr char TEXT_LOWER[] = "\xA1\xE9";                           // ↓
constexpr char TEXT_HIGHER[] = "\xA1\xE8";                          // ↑
constexpr char TEXT_CANNOT_USE[] = "\xA1\xBF";                      // ×

// Sort group of an item in the bag: recovery items first, then special ones, then the rest.
// Recovery is tested first and wins when an item carries both flags.
int BagRank(int item) {
    uint32_t flags = GetItem(item).flags;
    if (flags & ITEM_RECOVERY) return 0;
    if (flags & ITEM_SPECIAL) return 1;
    return 2;
}

// The field must be 0..3, since the index is not checked. The order has to match
// g_weaponStatLabels.
int32_t Bonus(const ItemRecord& item, int field) {
    const int32_t bonuses[4] = {item.attackNear, item.attackFar, item.magicNear, item.magicFar};
    return bonuses[field];
}

// Text columns a string takes (each byte one column).
int Columns(const char* text) { return static_cast<int>(std::strlen(text)); }

// The mark comparing one bonus (field order) of an item with the current
// weapon's: "－" colour 15, "↓" colour 10, "↑" colour 6.
const char* BonusMark(int item, int weapon, int field, int* colour) {
    // Going through GetItem keeps this valid for an id outside the table, which counts as four
    // zero bonuses. Bare hands, item 0, are zero as well, so against them each positive bonus is
    // marked as higher. Item 23 (10, 10, 0, 0) against weapon 24 (14, 14, 0, 0) gives two lower
    // marks and two equal ones.
    int32_t mine = Bonus(GetItem(item), field);
    int32_t current = Bonus(GetItem(weapon), field);
    if (mine == current) {
        *colour = 15;
        return TEXT_SAME;
    }
    if (mine < current) {
        *colour = 10;
        return TEXT_LOWER;
    }
    *colour = 6;
    return TEXT_HIGHER;
}

}  // namespace

// An entry takes four bytes, the id and then the count, both 16 bits with the low byte first
// whatever the byte order of the machine. WriteBagEntryLE uses the same layout, so the two must
// change together.
void ReadBagEntryLE(const uint8_t* p, BagEntry* out) {
    out->itemId = ReadLE16(p);
    out->count = ReadLE16(p + 2);
}
// The counterpart of ReadBagEntryLE: id at offset 0, count at offset 2. The caller provides room
// for four bytes.
void WriteBagEntryLE(uint8_t* p, const BagEntry& entry) {
    WriteLE16(p, entry.itemId);
    WriteLE16(p + 2, entry.count);
}

// The reference is valid for any id, so callers can read fields without a check. An id outside the
// table yields the empty record, with no name, no bonuses and a class mask of 0.
const ItemRecord& GetItem(int item) { return item >= 0 && item < ITEM_COUNT ? g_itemTable[item] : kNoItem; }

// Ids outside the table give an empty string and not null, so the result can go straight to the
// text and length routines.
const char* GetClassName(int classId) { return classId >= 0 && classId < CLASS_COUNT ? g_classNames[classId] : ""; }

// Returns 1 when the item was stored and 0 when there was no room, the stack was full or the id is
// outside the table. It neither equips the item nor asks whether the unit's class can use it.
int AddItemToUnit(UnitRecord* unit, int item) {
    // Replaced before anything else, so the checks and the stored id below all see the party's
    // form of the item.
    if (item == ITEM_GOD_SLAYER_ENEMY) item = ITEM_GOD_SLAYER;
    if (item < 0 || item >= ITEM_COUNT) return 0;
    // Pushes the empty entries behind the filled ones. The bag loop below takes the first empty
    // entry it meets; with a hole ahead of an existing stack it would open a second stack of the
    // same item.
    SortSharedBag();
    // Items that do not belong in the bag are not stacked: each copy takes a slot of its own, the
    // first one holding 0.
    if (!IsBagItem(item)) {
        for (int16_t& slot : unit->items) {
            if (slot == 0) {
                slot = static_cast<int16_t>(item);
                return 1;
            }
        }
        return 0;
    }
    for (BagEntry& entry : g_sharedBag) {
        if (entry.itemId == item) {
            // A full stack refuses the item even when other entries are free, which keeps the rule
            // of one stack per item.
            if (entry.count >= BAG_COUNT_LIMIT) return 0;
            ++entry.count;
            return 1;
        }
        // Reaching an empty entry proves the item is not in the bag yet, because all filled
        // entries come before it after the sort.
        if (entry.itemId == 0) {
            entry.itemId = static_cast<int16_t>(item);
            entry.count = 1;
            return 1;
        }
    }
    // Reached when each entry holds some other item.
    return 0;
}

// Returns 1 or 0. Item 38 has mask 0x300, bits 8 and 9, so classes 8 and 9 get 1 and class 7 gets
// 0.
int CanClassUseItem(int item, int classId) {
    uint32_t mask = GetItem(item).classMask;
    // Tested ahead of the range check, so items for anyone are also allowed to classes from 32 up,
    // which have no bit in the mask.
    if (mask == CLASS_MASK_ANYONE) return 1;
    // A 32-bit value must not be shifted by a negative amount or by 32 or more; the result would
    // be undefined.
    if (classId < 0 || classId >= 32) return 0;
    return (mask >> classId) & 1;
}

// A class is advanced when it is not in g_baseClasses. There is no range check, so an id that
// names no class also gives 1.
int IsAdvancedClass(int classId) {
    for (int32_t base : g_baseClasses) {
        if (classId == base) return 0;
    }
    return 1;
}

// Item 10 gives 0x141 + 10 = 0x14B. Item 70 lies past the gap and gives 0x141 + 70 + 39 = 0x1AE.
// An id outside the table gives 0.
int GetItemDescriptionMessage(int item) {
    if (item < 0 || item >= ITEM_COUNT) return 0;
    return DESCRIPTION_MESSAGE_BASE + (item < DESCRIPTION_GAP_FROM ? item : item + DESCRIPTION_GAP);
}

// Draws from the current pen position, which the caller sets beforehand, and stays on that line.
void DrawItemUsers(uint32_t classMask) {
    if (classMask == CLASS_MASK_ANYONE) {
        DrawGameText(-1, 0, TEXT_ANYONE, 15);
        return;
    }
    // With no class to name, the opening words are left out too.
    if (classMask == 0) return;
    DrawGameText(-1, 0, TEXT_CLASSES, 15);
    // Goes through the party classes alone, so a mask bit above them adds no name to the line.
    for (int classId = 0; classId < PARTY_CLASS_COUNT; ++classId) {
        if (!((classMask >> classId) & 1)) continue;
        // The line must end inside the 80 columns: names that would push the
        // closing words past the edge are left off.
        const char* name = GetClassName(classId);
        // Room is reserved for the closing words before each name is drawn. The comma takes 2
        // columns and the closing words 9, so a name of 4 bytes needs 15 and still fits at column
        // 65 of 80.
        int needed = Columns(TEXT_COMMA) + Columns(name) + Columns(TEXT_CLASSES_END);
        // The pen is in pixels and a column is 8 wide. The loop ends at the first name that does
        // not fit and does not try a shorter one later, so the names shown are the first ones in
        // class order.
        if (g_penX / 8 + needed > g_screenCols) break;
        DrawGameText(-1, 0, TEXT_COMMA, 15);
        DrawGameText(-1, 0, name, 7);
    }
    DrawGameText(-1, 0, TEXT_CLASSES_END, 15);
}

// Draws nothing for bag items, for items the unit's class cannot use and for the weapon it already
// has in use, as there is nothing to compare in these cases.
void DrawItemComparison(const UnitRecord* unit, int item) {
    if (IsBagItem(item) || !CanClassUseItem(item, unit->stats.classId) || item == unit->stats.weapon) return;
    // One text row of 20 pixels below the line of users that ShowItemDescription starts at 300.
    // The first argument counts columns, the second pixels.
    SetTextPen(6, 320);
    for (int field = 0; field < 4; ++field) {
        int colour;
        const char* mark = BonusMark(item, unit->stats.weapon, field, &colour);
        DrawGameText(-1, 0, g_weaponStatLabels[field], 15);
        DrawGameText(-1, 0, ":", 15);
        DrawGameText(-1, 0, mark, colour);
        DrawGameText(-1, 0, "  ", 15);
    }
}

// Draws three things in turn: the message with the item name filled in, the classes that can use
// it, and the comparison with the unit's weapon.
void ShowItemDescription(const UnitRecord* unit, int item) {
    // Needed because the record is read straight from g_itemTable below, without the fallback of
    // GetItem.
    if (item < 0 || item >= ITEM_COUNT) return;
    ShowMessage(GetItemDescriptionMessage(item), {g_itemTable[item].name});
    // Set after the message, so the position in which that leaves the pen does not matter.
    SetTextPen(6, 300);
    DrawItemUsers(g_itemTable[item].classMask);
    DrawItemComparison(unit, item);
}

// Closes the gaps in the four slots and keeps the order of the items. With {0, 14, 0, 19} and slot
// 3 equipped, 14 moves to slot 0 and 19 to slot 1, and equippedSlot becomes 1.
void CompactUnitItems(UnitRecord* unit) {
    for (int i = 0; i < 3; ++i) {
        for (int j = i + 1; j < 4; ++j) {
            // A move needs an empty target and a filled source. Once slot i is filled the rest of
            // the inner loop does nothing, so it receives the nearest item behind it.
            if (unit->items[i] != 0 || unit->items[j] == 0) continue;
            unit->items[i] = unit->items[j];
            unit->items[j] = 0;
            // equippedSlot is a position and not an item id, so it has to follow the item or it
            // would point at an emptied slot.
            if (unit->equippedSlot == j) unit->equippedSlot = static_cast<int16_t>(i);
        }
    }
}

// Orders the bag by group, then by rising price, with empty entries last. Each pass of the outer
// loop leaves the entry that belongs at position i there. Entries change places, so an index or
// pointer into the bag does not keep its item across a call, and AddItemToUnit makes this call
// too.
void SortSharedBag() {
    for (int i = 0; i < BAG_SIZE - 1; ++i) {
        for (int j = i + 1; j < BAG_SIZE; ++j) {
            BagEntry& a = g_sharedBag[i];
            BagEntry& b = g_sharedBag[j];
            bool swap;
            // Empty entries are settled before ranks are compared: id 0 is a real row in the item
            // table, and its price of 0 would otherwise order it like an item.
            if (a.itemId == 0) {
                swap = b.itemId != 0;
            } else if (b.itemId == 0) {
                swap = false;
            } else {
                int rankA = BagRank(a.itemId);
                int rankB = BagRank(b.itemId);
                // The price counts within one group: item 1 at 200 comes before item 4 at 600.
                // Equal prices swap as well, so items 7, 8 and 9, all at 16000, come out as 9, 8,
                // 7.
                swap = rankB < rankA || (rankB == rankA && GetItem(b.itemId).price <= GetItem(a.itemId).price);
            }
            if (swap) {
                BagEntry t = a;
                a = b;
                b = t;
            }
        }
    }
}

// The result is either a literal or the static buffer, which the next call for an item with
// several ranges overwrites. Use it before calling again, and do not free it.
const char* FormatItemKindLabel(int item, int withKind) {
    static char text[48];
    uint32_t flags = GetItem(item).flags;
    // With withKind set, the kind replaces the range. Item 1 has range 1 and is a recovery item:
    // it is labelled as recovery here, but by its range when withKind is 0.
    if (withKind) {
        // Comes before the recovery test so that an item with both flags is shown as reviving.
        if (flags & ITEM_REVIVE) return "/a\xBA\xCE\xC8\xB0";   // 부활
        if (flags & ITEM_RECOVERY) return "/a\xC8\xB8\xBA\xB9";  // 회복
        if (flags & ITEM_SPECIAL) return "/d\xC6\xAF\xBC\xF6";   // 특수
    }
    // These cases match exactly one range bit; a combination such as ranges 1 and 2 falls through
    // to the loop below.
    switch (flags & ITEM_RANGES) {
        case ITEM_RANGE_1: return "/9\xC1\xF7\xC1\xA2";            // 직접
        case ITEM_RANGE_2: return "/6\xB1\xD9\xB0\xC5\xB8\xAE";    // 근거리
        case ITEM_RANGE_3: return "/6\xBF\xF8\xB0\xC5\xB8\xAE";    // 원거리
        default: break;
    }
    // Several ranges: the first syllable of each, "／" between them.
    static const char* const kShort[3] = {"\xC1\xF7", "\xB1\xD9", "\xBF\xF8"};  // 직 근 원
    // The buffer keeps its text between calls, so it is emptied before anything is appended. An
    // item without a range returns it empty.
    text[0] = 0;
    // Flag bits 0..2 are ranges 1..3. Flags 0x6 give the second and third syllables with one
    // separator. All three ranges take 20 bytes and the terminator, which fits the 48 of the
    // buffer.
    for (int bit = 0; bit < 3; ++bit) {
        if (!((flags >> bit) & 1)) continue;
        // The separator goes in front of each syllable but the first, recognised by the buffer
        // being non-empty.
        if (text[0]) std::strcat(text, "/f\xA3\xAF");  // ／
        std::strcat(text, "/9");
        std::strcat(text, kShort[bit]);
    }
    return text;
}

// Draws at the current pen, so the caller has to place it first, as DrawItemRow does.
void DrawItemKindLabel(int item, int withKind) { DrawGameText(-1, 0, FormatItemKindLabel(item, withKind), 15); }

// Lays out one line of an item list at fixed offsets from xCell: the cannot-use mark at 0, the
// name at 12, the kind at 38 and the count at 50. An empty slot draws nothing, and a negative
// classId leaves the mark out.
void DrawItemRow(int xCell, int row, int item, int count, int classId) {
    if (item == 0) return;
    if (classId >= 0 && !CanClassUseItem(item, classId)) DrawGameText(xCell, row, TEXT_CANNOT_USE, 10);
    DrawGameText(xCell + 12, row, GetItem(item).name, 15);
    // DrawItemKindLabel takes no position, so the pen is set here. It counts vertically in pixels,
    // hence 20 per row.
    SetTextPen(xCell + 38, row * 20);
    DrawItemKindLabel(item, 1);
    DrawGameText(xCell + 50, row, FormatNumber(static_cast<uint32_t>(count), 4), 15);
}

// Returns the count of the first entry with this id, or 0 when the bag has none. It does not need
// the bag sorted, and it does not count copies in the units' own slots.
int GetBagCount(int item) {
    for (const BagEntry& entry : g_sharedBag) {
        if (entry.itemId == item) return entry.count;
    }
    return 0;
}
